// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// The built programs started as a user starts them and driven from outside through the X
// server: real pointer clicks and key presses, and the process must end when asked to.

#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <algorithm>
#include <functional>
#include <optional>

#include "animation/form1.h"
#include "four_ops/form1.h"
#include "number_draw/form1.h"
#include "pressure_loss/form1.h"
#include "tests/test_support.h"
#include "tests/x_server.h"

namespace {

// The program's windows that xdotool finds visible (by the program's name, which Qt gives them
// as their class), and whether one of them has the keyboard focus.
bool has_focus(const QString& program) {
    const QString focus = test::x_focus();
    return !focus.isEmpty() &&
           test::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--classname"), QStringLiteral("^%1$").arg(program)})
               .split(u'\n')
               .contains(focus);
}

// A program read as a screen reader reads it: started by atspi_probe.py inside a session bus
// of its own, with the accessibility bus that the bus starts on demand. Each answer is the
// probe's lines for one command.
class ScreenReader {
public:
    // Empty when it runs; else why not.
    QString start(const QString& program) {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty())
            return QStringLiteral("dbus-run-session is not installed");
        process_.start(QStringLiteral("dbus-run-session"),
                       {QStringLiteral("--"), QStringLiteral("/usr/bin/python3"), QStringLiteral(ATSPI_PROBE),
                        QStringLiteral(PROGRAMS_DIR "/") + program});
        if (!process_.waitForStarted(10000)) return QStringLiteral("dbus-run-session did not start");
        // The services the bus starts write to the same output: the probe's first word follows.
        QString first = read_line(30000);
        while (!first.isNull() && first != QLatin1String("ready") && first != QLatin1String("no application"))
            first = read_line(30000);
        if (first != QLatin1String("ready"))
            return QStringLiteral("the accessibility bus cannot start: ") + first +
                   QString::fromLocal8Bit(process_.readAllStandardError()).right(400);
        // Keys go to the program once its window has the keyboard focus.
        if (!QTest::qWaitFor([&] { return has_focus(program); }, 10000))
            qWarning("%s's window did not take the keyboard focus", qPrintable(program));
        // With no window manager the keyboard follows the pointer: put it on the window.
        test::xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("100")});
        return {};
    }
    ~ScreenReader() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.write("quit\n");
        if (!process_.waitForFinished(15000)) process_.kill();
        process_.waitForFinished(5000);
    }
    QStringList ask(const QString& command) {
        process_.write(command.toUtf8() + '\n');
        QStringList lines;
        for (QString line = read_line(40000); line != QLatin1String("."); line = read_line(40000)) {
            if (line.isNull()) {
                lines << QStringLiteral("<no answer>");
                break;
            }
            lines << line;
        }
        return lines;
    }
    // What is told from now until done() holds for all of it, or the seconds pass.
    QStringList events_until(const std::function<bool(const QStringList&)>& done, double seconds) {
        QStringList told;
        QElapsedTimer since;
        since.start();
        while (!done(told) && since.elapsed() < seconds * 1000) told << ask(QStringLiteral("events 0.2"));
        return told;
    }
    // The objects of the window with this caption: role|name|states|relations.
    QStringList window(const QString& caption) {
        QStringList objects;
        bool inside = false;
        for (const QString& line : ask(QStringLiteral("tree"))) {
            const QString depth = line.section(u'|', 0, 0);
            if (depth == QLatin1String("1")) {
                // A window is named by its caption, then its purpose after a colon.
                const QString name = line.section(u'|', 2, 2).trimmed();
                inside = name == caption || name.startsWith(caption + QLatin1String(": "));
            }
            else if (inside && depth != QLatin1String("0"))
                objects << line.section(u'|', 1);
        }
        return objects;
    }

private:
    QString read_line(int timeout_ms) {
        QElapsedTimer since;
        since.start();
        while (!process_.canReadLine()) {
            if (since.elapsed() > timeout_ms || process_.state() == QProcess::NotRunning) return {};
            process_.waitForReadyRead(200);
        }
        return QString::fromUtf8(process_.readLine()).chopped(1);
    }
    QProcess process_;
};

// The role|name of the objects that have this state.
QStringList having(const QStringList& objects, QLatin1String state) {
    QStringList out;
    for (const QString& o : objects)
        if (o.section(u'|', 2, 2).split(u',').contains(state)) out << o.section(u'|', 0, 1);
    return out;
}
QStringList focusable_of(const QStringList& objects) { return having(objects, QLatin1String("focusable")); }
QStringList focused_of(const QStringList& objects) { return having(objects, QLatin1String("focused")); }

// The keys, one after the other: the X server keeps their order, and the program handles them
// in it.
void press(const QStringList& keys) {
    if (!keys.isEmpty()) test::xdotool(QStringList{QStringLiteral("key")} + keys);
}

// Whether the events hold these, in this order among the others.
bool heard_in_order(const QStringList& events, const QStringList& heard) {
    qsizetype at = 0;
    for (const QString& expected : heard)
        if ((at = events.indexOf(expected, at)) < 0) return false;
    return true;
}

// A pixel of the screen of an Xvfb started with -fbdir, which keeps its screen in a file there,
// in the X window dump format: a header of 32-bit big-endian fields, a colour map, the pixels.
std::optional<QRgb> dumped_pixel(const QString& file, QPoint at) {
    QFile dump(file);
    if (!dump.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray data = dump.readAll();
    auto field = [&](int i) { return qFromBigEndian<quint32>(data.constData() + 4 * i); };
    constexpr int kFields = 25, kColourSize = 12;
    if (data.size() < 4 * kFields || field(11) != 32) return std::nullopt;  // 32 bits a pixel
    const qint64 offset =
        qint64(field(0)) + qint64(field(19)) * kColourSize + qint64(at.y()) * field(12) + at.x() * 4;
    if (at.x() < 0 || at.y() < 0 || offset + 4 > data.size()) return std::nullopt;
    const quint32 value = field(7) == 0 ? qFromLittleEndian<quint32>(data.constData() + offset)
                                        : qFromBigEndian<quint32>(data.constData() + offset);
    return value & 0xFFFFFF;
}

// The cylinder's black ring, which the first picture of rotovane's animation draws, on the
// screen of that Xvfb, whose window lies at its corner.
bool cylinder_shown(const QString& file) {
    for (int x = 380; x < 420; ++x)
        if (dumped_pixel(file, QPoint(x, 266)) == QRgb(0)) return true;
    return false;
}

// The test's environment with a session's locale variables in place of its own: none, or
// settings such as "LANG=tr_TR.UTF-8".
QProcessEnvironment with_locale(const QStringList& settings) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys())
        if (name == QLatin1String("LANG") || name == QLatin1String("LANGUAGE") ||
            name.startsWith(QLatin1String("LC_")))
            env.remove(name);
    for (const QString& setting : settings) env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    return env;
}

// How a desktop fails under a program, in the table of a_failing_desktop_*.
enum class Failure {
    XServer,
    Weston,
    Launcher,
    Registry,
    RegistryUnasked,
    AccessibilityDaemon,
    NoFailure,  // the accessibility bus up and answering: how soon the program ends
    SessionBus,
    TightMemory,
    EnoughMemory,
    MemorySweep,
    MemorySweepResetting,
    OddSetting,
};

QString xdotool_on(const QProcessEnvironment& env, const QStringList& arguments) {
    return test::xdotool(arguments, env);
}

// The X window that has the keyboard focus on that X server.
QString focus_on(const QProcessEnvironment& env) {
    return xdotool_on(env, {QStringLiteral("getwindowfocus")});
}

// Waits for a shown window whose name matches; empty after 10 s without one.
QString window_on(const QProcessEnvironment& env, const QString& title) {
    return xdotool_on(env, {QStringLiteral("search"), QStringLiteral("--sync"),
                            QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title});
}

// The main window's table of a program.
const rt::Window& table_of(const QString& program) {
    if (program == QLatin1String("headloss")) return headloss::kForm1;
    if (program == QLatin1String("Vedovez")) return vedovez::kForm1;
    if (program == QLatin1String("fourops")) return fourops::kForm1;
    return rotovane::kForm1;
}

// "click CONTROL" (of the program's main window, found in its table), "keys k ..." (one after
// another), "window TITLE" (until it shows), "wait MS" (into an animation or a draw).
void act(const QProcessEnvironment& env, const QString& window, const rt::Window& table,
         const QStringList& actions) {
    for (const QString& action : actions) {
        const QStringList words = action.split(u' ');
        if (words[0] == QLatin1String("click")) {
            test::xdotool_click(window, test::centre(table, words[1].toStdString()), env);
        } else if (words[0] == QLatin1String("keys")) {
            for (const QString& key : words.mid(1)) {
                xdotool_on(env, {QStringLiteral("key"), key});
                QTest::qWait(100);
            }
        } else if (words[0] == QLatin1String("window")) {
            QVERIFY2(!window_on(env, words.mid(1).join(u' ')).isEmpty(), qPrintable(action));
        } else if (words[0] == QLatin1String("wait")) {
            QTest::qWait(words[1].toInt());
        }
        QTest::qWait(200);
    }
}

// weston nested in the test X server, with its socket in the folder; the X window of its
// output, or 0.
WId start_weston(QProcess& weston, const QString& folder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    weston.setProcessEnvironment(env);
    weston.setProcessChannelMode(QProcess::MergedChannels);
    weston.setStandardOutputFile(folder + QStringLiteral("/weston.out"));
    const QString log = folder + QStringLiteral("/weston.log");
    weston.start(
        QStringLiteral("weston"),
        {QStringLiteral("--backend=x11-backend.so"), QStringLiteral("--use-pixman"),
         QStringLiteral("--shell=kiosk-shell.so"), QStringLiteral("--idle-time=0"),
         QStringLiteral("--socket=outside"), QStringLiteral("--log=") + log, QStringLiteral("--no-config"),
         QStringLiteral("--width=600"), QStringLiteral("--height=500")});
    if (!weston.waitForStarted(5000)) return 0;
    static const QRegularExpression kWindowLine(QStringLiteral("x11 output \\d+x\\d+, window id (\\d+)"));
    QElapsedTimer waited;
    waited.start();
    while (weston.state() == QProcess::Running && waited.elapsed() < 15000) {
        QFile file(log);
        if (QFileInfo::exists(folder + QStringLiteral("/outside")) && file.open(QIODevice::ReadOnly))
            if (const auto match = kWindowLine.match(QString::fromUtf8(file.readAll())); match.hasMatch())
                return match.captured(1).toULongLong();
        QTest::qWait(50);
    }
    return 0;
}

// Whether weston shows a window on its black output: a line of it across the middle.
bool weston_shows_a_window(WId output, const QString& folder) {
    const QString file = folder + QStringLiteral("/output.png");
    if (QProcess::execute(QStringLiteral(PROGRAMS_DIR "/screenshot"), {QString::number(output), file}) != 0)
        return false;
    const QImage image(file);
    int lit = 0;
    for (int x = 0; x < image.width(); ++x) lit += (image.pixel(x, image.height() / 2) & 0xFFFFFF) != 0;
    return lit >= 100;
}

// Run inside a session bus of its own (dbus-run-session): starts the accessibility bus and its
// registry, turns accessibility on or off, stops the bus launcher or the registry (ours: the
// owners of their names on these buses), the accessibility bus's own daemon or none of them, says
// "starting", runs the program (for 30 s at most,
// should the test give up on it) with its error output to a file, and lets the stopped process
// go on again.
constexpr char kFrozenBusScript[] = R"sh(
pid_of() {  # the process that owns a name on a bus
    dbus-send --bus="$1" --dest=org.freedesktop.DBus --print-reply=literal /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID string:"$2" | awk '{ print $2 }'
}
address=$(dbus-send --session --dest=org.a11y.Bus --print-reply=literal /org/a11y/bus org.a11y.Bus.GetAddress)
address=$(echo $address)
dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:IsEnabled variant:boolean:$4 >/dev/null
dbus-send --bus="$address" --dest=org.a11y.atspi.Registry --print-reply /org/a11y/atspi/registry \
    org.freedesktop.DBus.Peer.Ping >/dev/null
case $3 in
    launcher) stopped=$(pid_of "$DBUS_SESSION_BUS_ADDRESS" org.a11y.Bus) ;;
    registry) stopped=$(pid_of "$address" org.a11y.atspi.Registry) ;;
    daemon) stopped=$(pgrep -P "$(pid_of "$DBUS_SESSION_BUS_ADDRESS" org.a11y.Bus)" dbus-daemon | head -n 1) ;;
    none) stopped=none ;;
esac
[ -n "$stopped" ] || { echo "no $3 to stop"; exit 3; }
if [ "$stopped" != none ]; then
    trap 'kill -CONT "$stopped"' EXIT
    kill -STOP "$stopped"
fi
echo starting
timeout 30 "$1" 2>"$2"
)sh";

}  // namespace

Q_DECLARE_METATYPE(const rt::Window*)

class OutsideTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TEST_SKIP_ON_A_SMALL_SCREEN(); }

    void programs_start_and_end_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<const rt::Window*>("table");  // of the main window, whose title follows
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("actions");  // "click <control>", or "key <name>"
        QTest::newRow("rotovane: Kapat")
            << "rotovane" << &rotovane::kForm1 << "^Form1$" << QStringList{"click Command2"};
        QTest::newRow("rotovane: animation, then Kapat clicked during it")
            << "rotovane" << &rotovane::kForm1 << "^Form1$"
            << QStringList{"click Command1", "click Command2"};
        QTest::newRow("rotovane: help, then Kapat") << "rotovane" << &rotovane::kForm1 << "^Form1$"
                                                    << QStringList{"click Command3", "click Command2"};
        QTest::newRow("headloss: Enter, then Çık") << "headloss" << &headloss::kForm1 << "headloss Hesab"
                                                   << QStringList{"key Return", "click Command2"};
        QTest::newRow("Vedovez: a draw, then Çık") << "Vedovez" << &vedovez::kForm1 << "SAYISAL LOTO"
                                                   << QStringList{"click Command1", "click Command2"};
        QTest::newRow("fourops: Alt+Ç")
            << "fourops" << &fourops::kForm1 << "^Form1$" << QStringList{"key alt+Ccedilla"};
    }
    void programs_start_and_end() {
        QFETCH(QString, program);
        QFETCH(const rt::Window*, table);
        QFETCH(QString, title);
        QFETCH(QStringList, actions);
        QProcess process;
        process.start(QStringLiteral(PROGRAMS_DIR "/") + program, {});
        QVERIFY(process.waitForStarted());
        const QString window =
            test::xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                           QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title})
                .section(u'\n', 0, 0);
        QVERIFY2(!window.isEmpty(), "no window");
        // Keys go to the program once its window has the keyboard focus.
        QTRY_VERIFY_WITH_TIMEOUT(has_focus(program), 10000);
        // With no window manager the keyboard follows the pointer: put it on the window.
        test::xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("100")});
        // One after the other: the X server keeps their order, and the program handles them in it.
        for (const QString& action : actions) {
            const QStringList words = action.split(u' ');
            if (words[0] == QLatin1String("click"))
                test::xdotool_click(window, test::centre(*table, words[1].toStdString()));
            else
                test::xdotool({QStringLiteral("key"), words[1]});
        }
        // xdotool types a key missing from the X server's keymap (Ç) by remapping a spare key
        // for a moment; a slow program (the sanitized build) can read the keymap back after
        // the mapping is undone and miss the key. A user would press it again: so do we.
        const QString& last = actions.last();
        for (int again = 0;
             again < 3 && last.startsWith(QLatin1String("key")) && !process.waitForFinished(3000); ++again)
            test::xdotool({QStringLiteral("key"), last.section(u' ', 1)});
        // The animation takes its 24 seconds before the queued Kapat is handled.
        if (process.state() != QProcess::NotRunning)
            QVERIFY2(process.waitForFinished(40000), "the program did not end");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }

    // The captions reach the window manager as written whatever the session's locale, also in
    // the name that older window managers and tools read (WM_NAME, which xdotool matches).
    void captions_reach_the_window_manager_data() {
        QTest::addColumn<QStringList>("locale");
        QTest::newRow("no locale set") << QStringList{};
        QTest::newRow("LC_ALL=C") << QStringList{"LC_ALL=C"};
        QTest::newRow("LANG=tr_TR.UTF-8") << QStringList{"LANG=tr_TR.UTF-8"};
    }
    void captions_reach_the_window_manager() {
        QFETCH(QStringList, locale);
        const QProcessEnvironment env = with_locale(locale);
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(PROGRAMS_DIR "/rotovane"), {});
        QVERIFY(process.waitForStarted());
        const QString window = window_on(env, QStringLiteral("^Form1$")).section(u'\n', 0, 0);
        QVERIFY2(!window.isEmpty(), "no window");
        test::xdotool_click(window, test::centre(rotovane::kForm1, "Command3"));
        QVERIFY2(!window_on(env, QStringLiteral("^Yardım$")).isEmpty(), "no help window by its caption");
        test::stop(process);
    }

    // One table of what a screen reader finds in each window: a frame with its caption, every
    // focusable object named (no "&", no two alike) in Tab order, the first with the focus, and
    // each Tab told with the object it reaches. Every enabled box answers the word and the
    // sentence at the very end of its text.
    void a_screen_reader_reads_every_window_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("keys");  // that open the window
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("focusable");  // role|name, in Tab order
        QTest::newRow("rotovane") << "rotovane" << QStringList{} << "Form1"
                                  << QStringList{"push button|Çalış", "push button|Kapat",
                                                 "push button|Yardım"};
        QTest::newRow("rotovane help") << "rotovane" << QStringList{"Tab", "Tab", "Return"} << "Yardım"
                                       << QStringList{"push button|Geri dön", "image|Kompresör kesiti"};
        QTest::newRow("headloss") << "headloss" << QStringList{} << "headloss Hesabı"
                                  << QStringList{"push button|Hesapla", "push button|Çık",
                                                 "text|Su hızı (m/s)", "text|Toplam kısi",
                                                 "text|Sonuç: yerel basınç düşümü"};
        QTest::newRow("Vedovez") << "Vedovez" << QStringList{} << "SAYISAL LOTO"
                                 << QStringList{"push button|Çevir", "push button|Çık"};
        QTest::newRow("fourops") << "fourops" << QStringList{} << "Form1"
                                 << QStringList{"text|Birinci sayı",
                                                "radio button|Toplama (+)",
                                                "radio button|Çıkarma (-)",
                                                "radio button|Çarpma (*)",
                                                "radio button|Bölme (/)",
                                                "text|İkinci sayı",
                                                "text|Sonuç",
                                                "push button|İŞLEM YAP",
                                                "push button|ÇIKIŞ"};
    }
    void a_screen_reader_reads_every_window() {
        QFETCH(QString, program);
        QFETCH(QStringList, keys);
        QFETCH(QString, caption);
        QFETCH(QStringList, focusable);
        ScreenReader reader;
        if (const QString why = reader.start(program); !why.isEmpty()) QSKIP(qPrintable(why));
        press(keys);
        // The window is read once it is there with its focus.
        QStringList objects;
        if (!QTest::qWaitFor([&] { return !focused_of(objects = reader.window(caption)).isEmpty(); }, 10000))
            qWarning("no object of the window told as focused within 10 s");
        QVERIFY2(!objects.isEmpty(), "no frame with this caption");
        QCOMPARE(focusable_of(objects), focusable);
        for (const QString& object : objects) {
            const QString name = object.section(u'|', 1, 1);
            if (!object.section(u'|', 2, 2).contains(QLatin1String("focusable"))) continue;
            QVERIFY2(!name.contains(u'&'), qPrintable(object));
        }
        QCOMPARE(QSet<QString>(focusable.begin(), focusable.end()).size(), focusable.size());
        QCOMPARE(focused_of(objects), QStringList{focusable.first()});

        reader.ask(QStringLiteral("events 0.5"));
        press(QStringList(focusable.size(), QStringLiteral("Tab")));
        auto focus_told = [](const QStringList& events) {
            QStringList told;
            for (const QString& event : events)
                if (event.startsWith(QLatin1String("focus|"))) told << event.section(u'|', 1);
            return told;
        };
        const QStringList told = focus_told(reader.events_until(
            [&](const QStringList& events) { return focus_told(events).size() >= focusable.size(); }, 5));
        QCOMPARE(told, focusable.mid(1) + focusable.first(1));

        for (const QString& answer : reader.ask(QStringLiteral("words")))
            QVERIFY2(answer.endsWith(QLatin1String("|answered")), qPrintable(answer));
    }

    // What changes on the screen is heard: a result written into a box without the focus, an
    // option button selected, an error report, the numbers of a draw.
    void a_screen_reader_hears_what_changes_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<double>("seconds");     // that it may take
        QTest::addColumn<QStringList>("heard");  // events, in this order among the others
        QTest::newRow("headloss: Enter")
            << "headloss" << QStringList{"Return"} << 1.0
            << QStringList{"text|Sonuç: yerel basınç düşümü|250.00",
                           "shown|notification|Sonuç: yerel basınç düşümü: 250.00 mmSS"};
        QTest::newRow("fourops: / selected")
            << "fourops" << QStringList{"Tab", "Tab", "Tab", "Tab", "space"} << 1.0
            << QStringList{"focus|radio button|Bölme (/)", "checked|radio button|Bölme (/)|1"};
        QTest::newRow("fourops: division by zero")
            << "fourops" << QStringList{"ctrl+a", "1",      "Tab", "Tab", "Tab", "Tab",   "space",
                                        "Tab",    "ctrl+a", "0",   "Tab", "Tab", "Return"}
            << 1.5 << QStringList{"shown|alert|Hata", "focus|push button|Tamam"};
        QTest::newRow("rotovane: the animation")
            << "rotovane" << QStringList{"Return"} << 28.0
            << QStringList{"shown|notification|Animasyon başladı", "shown|notification|Animasyon bitti"};
    }
    void a_screen_reader_hears_what_changes() {
        QFETCH(QString, program);
        QFETCH(QStringList, keys);
        QFETCH(double, seconds);
        QFETCH(QStringList, heard);
        ScreenReader reader;
        if (const QString why = reader.start(program); !why.isEmpty()) QSKIP(qPrintable(why));
        reader.ask(QStringLiteral("events 0.5"));
        press(keys);
        const QStringList events = reader.events_until(
            [&](const QStringList& told) { return heard_in_order(told, heard); }, seconds);
        qsizetype at = 0;
        for (const QString& expected : heard) {
            at = events.indexOf(expected, at);
            QVERIFY2(at >= 0, qPrintable(expected + QStringLiteral(" not heard in: ") + events.join(u'\n')));
        }
        if (QTest::currentDataTag() == QLatin1String("fourops: division by zero")) {
            bool told = false;
            for (const QString& o : reader.window(QStringLiteral("Hata")))
                told = told ||
                       (o.startsWith(QLatin1String("label|")) && o.contains(QStringLiteral("Sıfıra bölme")));
            QVERIFY2(told, "the alert does not say Sıfıra bölme");
        }
    }

    // After a draw the discs are named by their numbers: six different ones, ascending.
    void a_screen_reader_reads_the_draw() {
        ScreenReader reader;
        if (const QString why = reader.start(QStringLiteral("Vedovez")); !why.isEmpty())
            QSKIP(qPrintable(why));
        press({QStringLiteral("Return")});
        QList<int> numbers;
        auto read_numbers = [&] {
            numbers.clear();
            for (const QString& o : reader.window(QStringLiteral("SAYISAL LOTO")))
                if (o.startsWith(QLatin1String("image|")) && o.contains(QStringLiteral("sayı dairesi: ")))
                    numbers << o.section(u'|', 1, 1).section(QStringLiteral(": "), 1).toInt();
            return numbers.size() >= 6;
        };
        // At most 4.8 s of waiting before the numbers.
        if (!QTest::qWaitFor(read_numbers, 6500)) qWarning("not six numbered discs within 6.5 s");
        QCOMPARE(numbers.size(), 6);
        for (qsizetype i = 0; i < numbers.size(); ++i) {
            QVERIFY2(numbers[i] >= 1 && numbers[i] <= 48, qPrintable(QString::number(numbers[i])));
            if (i > 0) QVERIFY(numbers[i - 1] < numbers[i]);
        }
    }

    // The animation's waits serve the accessibility bus: a component query is answered at
    // once, within a generous 0.5 s, all through the 24 seconds.
    void a_screen_reader_is_answered_during_the_animation() {
        ScreenReader reader;
        if (const QString why = reader.start(QStringLiteral("rotovane")); !why.isEmpty())
            QSKIP(qPrintable(why));
        press({QStringLiteral("Return")});
        QStringList times;
        for (int probe = 0; probe < 8; ++probe) {
            QTest::qWait(2500);
            const QStringList answer = reader.ask(QStringLiteral("probe"));
            QCOMPARE(answer.size(), 1);
            bool number = false;
            const int ms = answer.first().toInt(&number);
            QVERIFY2(number, qPrintable(answer.first()));
            QVERIFY2(ms < 500, qPrintable(answer.first()));
            times << answer.first();
        }
        qInfo("component queries during the animation took %s ms", qPrintable(times.join(u' ')));
    }

    // Without a usable display a program says so in a line of Turkish, then Qt's reason, and
    // ends with status 1: no abort, no core file, no advice to reinstall. Its line comes first
    // whatever the session's locale (Qt has its say on one that is not UTF-8 otherwise).
    void a_program_that_cannot_start_says_so_data() {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("locale");  // the locale variables the session sets
        const QString x = qEnvironmentVariable("DISPLAY");
        QTest::newRow("no X server at the display") << ":999"
                                                    << "xcb" << QStringList{"LANG=C.UTF-8"};
        QTest::newRow("no such platform plugin") << x << "yok" << QStringList{"LANG=C.UTF-8"};
        QTest::newRow("no X server, no locale set") << ":999"
                                                    << "xcb" << QStringList{};
        QTest::newRow("no X server, LANG=C") << ":999"
                                             << "xcb" << QStringList{"LANG=C"};
        QTest::newRow("no X server, LC_ALL=POSIX over a Turkish LANG")
            << ":999"
            << "xcb" << QStringList{"LANG=tr_TR.UTF-8", "LC_ALL=POSIX"};
        QTest::newRow("no X server, a locale that is not installed")
            << ":999"
            << "xcb" << QStringList{"LANG=xx_XX.UTF-8"};
        QTest::newRow("no such platform plugin, no locale set") << x << "yok" << QStringList{};
    }
    void a_program_that_cannot_start_says_so() {
        QFETCH(QString, display);
        QFETCH(QString, platform);
        QFETCH(QStringList, locale);
        QTemporaryDir folder;
        QProcess process;
        process.setWorkingDirectory(folder.path());
        QProcessEnvironment env = with_locale(locale);
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        process.setProcessEnvironment(env);
        process.setChildProcessModifier([] {
            const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
            setrlimit(RLIMIT_CORE, &unlimited);
        });
        process.start(QStringLiteral(PROGRAMS_DIR "/fourops"), {});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        const QStringList lines = QString::fromLocal8Bit(process.readAllStandardError()).split(u'\n');
        QCOMPARE(lines.first(),
                 QStringLiteral("fourops: pencere sistemine bağlanılamadı, program başlatılamıyor."));
        QVERIFY(lines.size() >= 3);  // Qt's reason follows
        QVERIFY(!lines.join(u' ').contains(QLatin1String("Reinstalling")));
        QVERIFY2(!lines.join(u' ').contains(QLatin1String("locale")), qPrintable(lines.join(u'\n')));
        QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    // The X server goes away in the middle of the animation: the program ends at once, status 1.
    // One table of how a desktop fails under a program, in the states it may be in: the display
    // server dies (the X server, or weston), the accessibility bus is frozen (its launcher or
    // its registry stopped before the program starts), memory is tight (an address-space
    // limit). A lost display ends the program at once, with a Turkish line first, then Qt's,
    // and status 1; with a frozen bus the program shows and answers as ever, without a
    // screen reader; with too little memory it ends as without a display.
    void a_failing_desktop_ends_or_goes_on_data() {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("actions");  // before the failure; with a frozen bus, the end
        const auto x = Failure::XServer;
        QTest::newRow("X server killed: rotovane just started") << x << "rotovane"
                                                                << "^Form1$" << QStringList{};
        QTest::newRow("X server killed: headloss just started") << x << "headloss"
                                                                << "headloss Hesab" << QStringList{};
        QTest::newRow("X server killed: Vedovez just started") << x << "Vedovez"
                                                               << "SAYISAL LOTO" << QStringList{};
        QTest::newRow("X server killed: fourops just started, its first box focused")
            << x << "fourops"
            << "^Form1$" << QStringList{};
        QTest::newRow("X server killed: headloss after a click into a box")
            << x << "headloss"
            << "headloss Hesab" << QStringList{"click Text1"};
        QTest::newRow("X server killed: fourops with its Sıfıra bölme box up")
            << x << "fourops"
            << "^Form1$"
            << QStringList{"keys ctrl+a 1 Tab Tab Tab Tab space Tab ctrl+a 0 Tab Tab Return",
                           "window ^Hata$"};
        QTest::newRow("X server killed: rotovane with its help window open")
            << x << "rotovane"
            << "^Form1$" << QStringList{"click Command3", "window ^Yardım$"};
        QTest::newRow("X server killed: rotovane in the middle of its animation")
            << x << "rotovane"
            << "^Form1$" << QStringList{"click Command1", "wait 1000"};
        QTest::newRow("X server killed: Vedovez in the middle of a draw")
            << x << "Vedovez"
            << "SAYISAL LOTO" << QStringList{"click Command1", "wait 300"};
        struct Ending {
            const char* program;
            const char* title;
            const char* end;  // a click on the button that ends it
        };
        const Ending endings[] = {{"rotovane", "^Form1$", "click Command2"},
                                  {"headloss", "headloss Hesab", "click Command2"},
                                  {"Vedovez", "SAYISAL LOTO", "click Command2"},
                                  {"fourops", "^Form1$", "click Command2"}};
        for (const Ending& e : endings)
            QTest::addRow("weston killed: %s", e.program)
                << Failure::Weston << e.program << "" << QStringList{};
        for (const Ending& e : endings)
            QTest::addRow("accessibility bus launcher stopped: %s", e.program)
                << Failure::Launcher << e.program << e.title << QStringList{e.end};
        for (const Ending& e : endings)
            QTest::addRow("accessibility registry stopped: %s", e.program)
                << Failure::Registry << e.program << e.title << QStringList{e.end};
        for (const Ending& e : endings)
            QTest::addRow("accessibility bus daemon stopped: %s", e.program)
                << Failure::AccessibilityDaemon << e.program << e.title << QStringList{e.end};
        // Accessibility off, while the bus service names the bus on the X display: Qt 6.4's bridge
        // connects to it but stays off; Qt 6.8's turns on there and would wait for the registry.
        for (const Ending& e : endings)
            QTest::addRow("accessibility registry stopped, accessibility off: %s", e.program)
                << Failure::RegistryUnasked << e.program << e.title << QStringList{e.end};
        for (const Ending& e : endings)
            QTest::addRow("accessibility bus up, the end within 1 s of its button: %s", e.program)
                << Failure::NoFailure << e.program << e.title << QStringList{e.end};
        for (const Ending& e : endings)
            QTest::addRow("session bus daemon stopped: %s", e.program)
                << Failure::SessionBus << e.program << e.title << QStringList{e.end};
        for (const Ending& e : endings)
            QTest::addRow("address space of 100000 KB: %s", e.program)
                << Failure::TightMemory << e.program << e.title << QStringList{};
        for (const Ending& e : endings)
            QTest::addRow("address space of 2 GB: %s", e.program)
                << Failure::EnoughMemory << e.program << e.title << QStringList{};
        // From the loader's floor to room enough, through the limits where the libraries of the
        // start (Xlib, fontconfig) would crash on a failed allocation: a window or the memory line.
        for (const Ending& e : {endings[1], endings[3]}) {
            QTest::addRow("address space swept, X server that resets: %s", e.program)
                << Failure::MemorySweepResetting << e.program << e.title << QStringList{};
            QTest::addRow("address space swept, X server that does not reset: %s", e.program)
                << Failure::MemorySweep << e.program << e.title << QStringList{};
        }
        // "env NAME=VALUE" sets a variable of the program's (@empty: a fontconfig configuration
        // without a font); then the click that ends it.
        const auto odd = Failure::OddSetting;
        QTest::newRow("QT_SCALE_FACTOR=-1: fourops")
            << odd << "fourops"
            << "^Form1$" << QStringList{"env QT_SCALE_FACTOR=-1", endings[3].end};
        QTest::newRow("QT_SCALE_FACTOR=0: headloss")
            << odd << "headloss"
            << "headloss Hesab" << QStringList{"env QT_SCALE_FACTOR=0", endings[1].end};
        QTest::newRow("QT_SCALE_FACTOR=abc: Vedovez")
            << odd << "Vedovez"
            << "SAYISAL LOTO" << QStringList{"env QT_SCALE_FACTOR=abc", endings[2].end};
        QTest::newRow("QT_FONT_DPI=1: headloss")
            << odd << "headloss"
            << "headloss Hesab" << QStringList{"env QT_FONT_DPI=1", endings[1].end};
        QTest::newRow("QT_FONT_DPI=100000: rotovane")
            << odd << "rotovane"
            << "^Form1$" << QStringList{"env QT_FONT_DPI=100000", endings[0].end};
        // "says TEXT": a line of the program's holds it (one "says" a line, in their order).
        QTest::newRow("QT_SCREEN_SCALE_FACTORS=100: headloss")
            << odd << "headloss"
            << "headloss Hesab"
            << QStringList{"env QT_SCREEN_SCALE_FACTORS=100", "says QT_SCREEN_SCALE_FACTORS=100 kullanılamaz",
                           endings[1].end};
        QTest::newRow("QT_SCREEN_SCALE_FACTORS=0.01: fourops")
            << odd << "fourops"
            << "^Form1$"
            << QStringList{"env QT_SCREEN_SCALE_FACTORS=0.01",
                           "says QT_SCREEN_SCALE_FACTORS=0.01 kullanılamaz", endings[3].end};
        QTest::newRow("QT_SCREEN_SCALE_FACTORS, a list with one wrong: rotovane")
            << odd << "rotovane"
            << "^Form1$"
            << QStringList{"env QT_SCREEN_SCALE_FACTORS=1;100",
                           "says QT_SCREEN_SCALE_FACTORS içindeki 100 kullanılamaz", endings[0].end};
        QTest::newRow("QT_SCREEN_SCALE_FACTORS, screen=value: Vedovez")
            << odd << "Vedovez"
            << "SAYISAL LOTO"
            << QStringList{"env QT_SCREEN_SCALE_FACTORS=screen=100",
                           "says QT_SCREEN_SCALE_FACTORS=screen=100 kullanılamaz", endings[2].end};
        QTest::newRow("QT_SCREEN_SCALE_FACTORS, garbage and two wrong: headloss")
            << odd << "headloss"
            << "headloss Hesab"
            << QStringList{"env QT_SCREEN_SCALE_FACTORS=abc;0;-2", "says içindeki abc kullanılamaz",
                           "says içindeki 0 kullanılamaz", "says içindeki -2 kullanılamaz", endings[1].end};
        QTest::newRow("QT_SCALE_FACTOR with an escape sequence, shown escaped: fourops")
            << odd << "fourops"
            << "^Form1$"
            << QStringList{"env QT_SCALE_FACTOR=\x1b[2J\x1b[31m2",
                           "says QT_SCALE_FACTOR=\\x1b[2J\\x1b[31m2 kullanılamaz", endings[3].end};
        QTest::newRow("no font at all: fourops")
            << odd << "fourops"
            << "^Form1$"
            << QStringList{"env FONTCONFIG_FILE=@empty",
                           "says fonts.conf ile seçilen fontconfig yapılandırması hiçbir", endings[3].end};
        QTest::newRow("an empty FONTCONFIG_FILE: headloss")
            << odd << "headloss"
            << "headloss Hesab"
            << QStringList{"env FONTCONFIG_FILE=",
                           "says FONTCONFIG_FILE= ile seçilen fontconfig yapılandırması hiçbir",
                           endings[1].end};
    }
    void a_failing_desktop_ends_or_goes_on() {
        QFETCH(Failure, failure);
        QFETCH(QString, program);
        switch (failure) {
            case Failure::XServer: return display_lost_under(program, false);
            case Failure::Weston: return display_lost_under(program, true);
            case Failure::Launcher:
            case Failure::Registry:
            case Failure::RegistryUnasked:
            case Failure::AccessibilityDaemon:
            case Failure::NoFailure: return frozen_bus_under(program, failure);
            case Failure::SessionBus: return frozen_session_bus_under(program);
            case Failure::TightMemory:
            case Failure::EnoughMemory: return memory_limit_under(program, failure);
            case Failure::MemorySweep:
            case Failure::MemorySweepResetting:
                return memory_swept_under(program, failure == Failure::MemorySweepResetting);
            case Failure::OddSetting: return odd_setting_under(program);
        }
    }

    void a_lost_display_ends_the_program() {
        QTemporaryDir screen;  // where the server keeps its screen, to be read
        QProcess server;
        const QString display = test::start_x_server(
            server, {.screen = QStringLiteral("800x600x24"), .resets = true, .screen_folder = screen.path()});
        QVERIFY2(!display.isEmpty(), "Xvfb did not start");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(PROGRAMS_DIR "/rotovane"), {});
        QVERIFY(program.waitForStarted());
        const QString window = test::xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                                              QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                              QStringLiteral("^Form1$")},
                                             env)
                                   .section(u'\n', 0, 0);
        QVERIFY(!window.isEmpty());
        test::xdotool_click(window, test::centre(rotovane::kForm1, "Command1"), env);
        // Inside the animation: its first picture is on the screen.
        QTRY_VERIFY_WITH_TIMEOUT(cylinder_shown(screen.filePath(QStringLiteral("Xvfb_screen0"))), 10000);
        QCOMPARE(program.state(), QProcess::Running);
        QElapsedTimer since;
        since.start();
        server.kill();
        QVERIFY(program.waitForFinished(10000));
        qInfo("the program ended %lld ms after its X server", since.elapsed());
        QVERIFY2(since.elapsed() < 500, "the program went on without its display");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        server.waitForFinished(5000);
    }

private:
    // The program is started on a display server of its own and brought into the row's state;
    // then the server is killed.
    void display_lost_under(const QString& program, bool wayland) {
        QFETCH(QString, title);
        QFETCH(QStringList, actions);
        QTemporaryDir folder;
        QProcess server;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        WId output = 0;
        if (wayland) {
            output = start_weston(server, folder.path());
            QVERIFY2(output != 0, "weston did not start on the X server");
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
            env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("outside"));
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
            env.remove(QStringLiteral("DISPLAY"));
        } else {
            // Like a desktop's, it resets when its last client leaves.
            const QString display =
                test::start_x_server(server, {.screen = QStringLiteral("800x600x24"), .resets = true});
            QVERIFY2(!display.isEmpty(), "Xvfb did not start");
            env.insert(QStringLiteral("DISPLAY"), display);
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        }
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(PROGRAMS_DIR "/") + program, {});
        QVERIFY(process.waitForStarted());
        if (wayland) {
            QElapsedTimer waited;
            waited.start();
            while (!weston_shows_a_window(output, folder.path()) && waited.elapsed() < 15000)
                QTest::qWait(100);
            QVERIFY2(waited.elapsed() < 15000, "weston shows no window of the program");
        } else {
            const QString window = window_on(env, title).section(u'\n', 0, 0);
            QVERIFY2(!window.isEmpty(), "no window");
            QVERIFY2(QTest::qWaitFor([&] { return focus_on(env) == window; }, 10000),
                     "the window did not take the keyboard focus");
            // With no window manager the keyboard follows the pointer: put it on the window.
            xdotool_on(env, {QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("100")});
            act(env, window, table_of(program), actions);
        }
        QCOMPARE(process.state(), QProcess::Running);
        QElapsedTimer since;
        since.start();
        server.kill();
        QVERIFY(process.waitForFinished(10000));
        const qint64 ms = since.elapsed();
        server.waitForFinished(5000);
        qInfo("%s ended %lld ms after its display server", qPrintable(program), ms);
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        const QStringList lines = QString::fromLocal8Bit(process.readAllStandardError()).split(u'\n');
        QCOMPARE(lines.first(), program + QStringLiteral(": pencere sistemiyle bağlantı koptu."));
        QVERIFY2(lines.size() >= 2 && lines[1].contains(QLatin1String("connection")),
                 qPrintable(lines.join(u'|')));
        QVERIFY2(ms < 1000, "the program went on without its display");
    }

    // The program starts in a session whose accessibility bus does not answer: its window shows
    // within 3 s, the program says once that it goes on without a screen reader, and the
    // button that ends it is answered at once. With accessibility off, whether it says so
    // depends on the Qt version (see the table).
    void frozen_bus_under(const QString& program, Failure failure) {
        QFETCH(QString, title);
        QFETCH(QStringList, actions);
        for (const char* tool : {"dbus-run-session", "dbus-send"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
        QTemporaryDir folder;
        const QString errors = folder.filePath(QStringLiteral("errors"));
        QProcess session;
        session.start(
            QStringLiteral("dbus-run-session"),
            {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
             QString::fromLatin1(kFrozenBusScript), QStringLiteral("sh"),
             QStringLiteral(PROGRAMS_DIR "/") + program, errors,
             failure == Failure::Launcher              ? QStringLiteral("launcher")
             : failure == Failure::NoFailure           ? QStringLiteral("none")
             : failure == Failure::AccessibilityDaemon ? QStringLiteral("daemon")
                                                       : QStringLiteral("registry"),
             failure == Failure::RegistryUnasked ? QStringLiteral("false") : QStringLiteral("true")});
        QVERIFY(session.waitForStarted());
        QElapsedTimer since;
        since.start();
        // The services the bus starts write to the same output: the script's word follows.
        QString said;
        while (said != QLatin1String("starting") && since.elapsed() < 30000) {
            if (session.canReadLine())
                said = QString::fromUtf8(session.readLine()).trimmed();
            else if (session.state() == QProcess::Running)
                session.waitForReadyRead(100);
            else
                break;
        }
        QVERIFY2(said == QLatin1String("starting"),
                 qPrintable(said + QString::fromLocal8Bit(session.readAllStandardError()).right(500)));
        since.restart();
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString window = window_on(env, title).section(u'\n', 0, 0);
        const bool shown = !window.isEmpty();
        const qint64 shown_ms = since.elapsed();
        if (shown && !QTest::qWaitFor([&] { return focus_on(env) == window; }, 10000))
            qWarning("%s's window did not take the keyboard focus", qPrintable(program));
        // The last action is the click that ends the program: timed from xdotool's start (which
        // takes some 20 ms of it).
        act(env, window, table_of(program), actions.mid(0, actions.size() - 1));
        const QStringList click = actions.last().split(u' ');
        since.restart();
        test::xdotool_click(window, test::centre(table_of(program), click.value(1).toStdString()), env);
        const bool ended = session.state() == QProcess::NotRunning || session.waitForFinished(10000);
        const qint64 ended_ms = since.elapsed();
        if (!ended) {
            session.kill();
            session.waitForFinished(5000);
        }
        qInfo("%s: window after %lld ms, ended %lld ms after its end was clicked", qPrintable(program),
              shown_ms, ended_ms);
        QVERIFY2(shown && shown_ms < 3000, "the window did not show within 3 s");
        QVERIFY2(ended && ended_ms < 5000, "the program did not answer its click within 5 s");
        QCOMPARE(session.exitCode(), 0);
        if (failure == Failure::RegistryUnasked) return;
        if (failure == Failure::NoFailure) {
            // It is to end within 0.1 s; the bound is for a loaded machine.
            QVERIFY2(ended_ms < 1000, "the program outlived its window");
            return;
        }
        QFile file(errors);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0),
                 program + QStringLiteral(": erişilebilirlik veri yolu yanıt vermiyor, program "
                                          "ekran okuyucu bağlantısı olmadan sürüyor."));
    }

    // The session bus daemon is stopped before the program starts: its window shows within 3 s,
    // it says once that it goes on without the desktop's bus, and it answers its button.
    void frozen_session_bus_under(const QString& program) {
        QFETCH(QString, title);
        QFETCH(QStringList, actions);
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            QSKIP("dbus-daemon is not installed");
        QProcess bus;
        bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
        QVERIFY(bus.waitForReadyRead(10000));
        const QString address = QString::fromLatin1(bus.readLine()).trimmed();
        QVERIFY(!address.isEmpty());
        ::kill(pid_t(bus.processId()), SIGSTOP);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        env.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        QProcess process;
        process.setProcessEnvironment(env);
        QElapsedTimer since;
        since.start();
        process.start(QStringLiteral(PROGRAMS_DIR "/") + program, {});
        QVERIFY(process.waitForStarted());
        const QString window = window_on(env, title).section(u'\n', 0, 0);
        const bool shown = !window.isEmpty();
        const qint64 shown_ms = since.elapsed();
        if (shown && !QTest::qWaitFor([&] { return focus_on(env) == window; }, 10000))
            qWarning("%s's window did not take the keyboard focus", qPrintable(program));
        act(env, window, table_of(program), actions);
        const bool ended = process.state() == QProcess::NotRunning || process.waitForFinished(5000);
        if (!ended) process.kill();
        process.waitForFinished(5000);
        ::kill(pid_t(bus.processId()), SIGCONT);
        bus.kill();
        bus.waitForFinished(5000);
        qInfo("%s: window after %lld ms", qPrintable(program), shown_ms);
        QVERIFY2(shown && shown_ms < 3000, "the window did not show within 3 s");
        QVERIFY2(ended, "the program did not answer its click within 5 s");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QStringList ours;
        for (const QString& line : QString::fromLocal8Bit(process.readAllStandardError()).split(u'\n'))
            if (line.startsWith(program + QStringLiteral(": "))) ours << line;
        QCOMPARE(ours, QStringList{program + QStringLiteral(": masaüstü veri yolu yanıt vermiyor, program "
                                                            "masaüstü veri yolu ve ekran okuyucu bağlantısı "
                                                            "olmadan sürüyor.")});
    }

    // Under address-space limits from too small to enough, on an X server of its own: each run
    // shows the window or ends with status 1 and the memory line; none ends by a signal. Without
    // a bus the start takes about 106,000 KB with 8 MB stacks on Debian 12, and 115,000 KB on
    // Debian unstable (Qt 6.11 maps more): from 125,000 KB (a margin for those and for a busy
    // machine) the check lets it start and the window shows.
    void memory_swept_under(const QString& program, bool resetting) {
        QFETCH(QString, title);
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer reserves more address space than any limit allows");
#endif
        QProcess server;
        const QString display =
            test::start_x_server(server, {.screen = QStringLiteral("800x600x24"), .resets = resetting});
        QVERIFY2(!display.isEmpty(), "Xvfb did not start");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // No bus: a session bus takes two more threads' stacks, and the check asks for them.
        QTemporaryDir runtime_dir;
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_dir.path());
        rlimit stack{};
        const bool usual_stacks = getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur == rlim_t(8) << 20;
        constexpr int kWindowFrom = 125000;
        QStringList outcomes;
        for (const int kilobytes : {90000, 105000, 110000, 115000, 120000, 125000, 130000, 135000, 140000,
                                    150000, 170000, 200000}) {
            const rlim_t limit = rlim_t(kilobytes) * 1024;
            QProcess process;
            process.setProcessEnvironment(env);
            process.setChildProcessModifier([limit] {
                const rlimit address_space{limit, limit};
                setrlimit(RLIMIT_AS, &address_space);
            });
            process.start(QStringLiteral(PROGRAMS_DIR "/") + program, {});
            QVERIFY(process.waitForStarted());
            bool shown = false;
            QElapsedTimer since;
            since.start();
            while (!process.waitForFinished(50) && since.elapsed() < 15000)
                if ((shown = !xdotool_on(env, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--name"), title})
                                  .isEmpty()))
                    break;
            const QString at = QString::number(kilobytes);
            if (shown) {
                outcomes << at + QStringLiteral(" window");
                process.kill();
                process.waitForFinished(5000);
                continue;
            }
            if (usual_stacks && kilobytes >= kWindowFrom) {
                process.kill();
                process.waitForFinished(5000);
                QFAIL(qPrintable(at + " KB: no window, where the start has room enough: " +
                                 QString::fromLocal8Bit(process.readAllStandardError()).left(300)));
            }
            QVERIFY2(process.state() == QProcess::NotRunning,
                     qPrintable(at + " KB: neither a window nor an end"));
            const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
            QVERIFY2(process.exitStatus() == QProcess::NormalExit,
                     qPrintable(at + " KB: ended by a signal: " + errors.right(300)));
            // Below the loader's floor the libraries cannot be mapped: the loader says so (127).
            if (process.exitCode() == 127 && errors.contains(QLatin1String("error while loading shared"))) {
                outcomes << at + QStringLiteral(" loader");
                continue;
            }
            QVERIFY2(process.exitCode() == 1 &&
                         errors.startsWith(program + QStringLiteral(": bellek yetersiz, program")),
                     qPrintable(at + " KB: " + QString::number(process.exitCode()) + " " + errors.left(300)));
            outcomes << at + QStringLiteral(" memory line");
        }
        server.kill();
        server.waitForFinished(5000);
        qInfo("%s, limits in KB: %s", qPrintable(program), qPrintable(outcomes.join(QStringLiteral(", "))));
    }

    // A setting that would break the window is ignored, named in one line; the window shows and
    // answers its button.
    void odd_setting_under(const QString& program) {
        QFETCH(QString, title);
        QFETCH(QStringList, actions);
        QTemporaryDir folder;
        const QString empty = folder.filePath(QStringLiteral("fonts.conf"));
        {
            QFile file(empty);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QStringList rest;
        QString setting;
        QStringList said;
        for (const QString& action : actions) {
            if (action.startsWith(QLatin1String("says "))) {
                said << action.mid(5);
                continue;
            }
            if (!action.startsWith(QLatin1String("env "))) {
                rest << action;
                continue;
            }
            const QString pair = action.mid(4);
            setting = pair.section(u'=', 0, 0);
            const QString value = pair.section(u'=', 1);
            env.insert(setting, value == QLatin1String("@empty") ? empty : value);
        }
        if (said.isEmpty()) said << setting + u'=';
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(PROGRAMS_DIR "/") + program, {});
        QVERIFY(process.waitForStarted());
        const QString window = window_on(env, title).section(u'\n', 0, 0);
        const bool shown = !window.isEmpty();
        if (shown && !QTest::qWaitFor([&] { return focus_on(env) == window; }, 10000))
            qWarning("%s's window did not take the keyboard focus", qPrintable(program));
        xdotool_on(env, {QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("100")});
        act(env, window, table_of(program), rest);
        const bool ended = process.state() == QProcess::NotRunning || process.waitForFinished(5000);
        if (!ended) process.kill();
        process.waitForFinished(5000);
        QVERIFY2(shown, "no window");
        QVERIFY2(ended, "the program did not answer its click within 5 s");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QStringList ours;
        for (const QString& line : QString::fromLocal8Bit(process.readAllStandardError()).split(u'\n'))
            if (line.startsWith(program + QStringLiteral(": "))) ours << line;
        QCOMPARE(ours.size(), said.size());
        for (qsizetype i = 0; i < said.size(); ++i) {
            QVERIFY2(ours[i].contains(said[i]), qPrintable(ours[i]));
            // Nothing of the value reaches the terminal as a control character.
            QVERIFY2(
                std::none_of(ours[i].cbegin(), ours[i].cend(), [](QChar c) { return c.unicode() < 0x20; }),
                qPrintable(ours[i]));
            // An empty configuration is the setting's fault, not a package's.
            if (setting == QLatin1String("FONTCONFIG_FILE"))
                QVERIFY2(!ours[i].contains(QLatin1String("fonts-liberation2")), qPrintable(ours[i]));
        }
    }

    // Under an address-space limit too small to start, the program ends within 5 s, status 1,
    // with its Turkish line before Qt's; under one large enough it runs.
    void memory_limit_under(const QString& program, Failure failure) {
        QFETCH(QString, title);
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer reserves more address space than any limit allows");
#endif
        const rlim_t limit = failure == Failure::TightMemory ? rlim_t(100000) * 1024 : rlim_t(2) << 30;
        QProcess process;
        process.setChildProcessModifier([limit] {
            const rlimit address_space{limit, limit};
            setrlimit(RLIMIT_AS, &address_space);
        });
        QElapsedTimer since;
        since.start();
        process.start(QStringLiteral(PROGRAMS_DIR "/") + program, {});
        QVERIFY(process.waitForStarted());
        if (failure == Failure::EnoughMemory) {
            QVERIFY2(!window_on(QProcessEnvironment::systemEnvironment(), title).isEmpty(), "no window");
            QCOMPARE(process.state(), QProcess::Running);
            process.kill();
            process.waitForFinished(5000);
            return;
        }
        const bool ended = process.waitForFinished(5000);
        qInfo("%s ended %lld ms after its start", qPrintable(program), since.elapsed());
        if (!ended) process.kill();
        QVERIFY2(ended, "the program did not end within 5 s");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        const QStringList lines = QString::fromLocal8Bit(process.readAllStandardError()).split(u'\n');
        QVERIFY2(lines.first().startsWith(program + QStringLiteral(": ")), qPrintable(lines.join(u'|')));
    }
};

QTEST_GUILESS_MAIN(OutsideTest)
#include "tst_outside.moc"
