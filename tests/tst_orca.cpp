// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// The programs read by a real screen reader, Debian's Orca, as a blind user meets them: each
// case starts a virtual X server, a session bus and Orca of its own, then a program, presses
// real keys on that server and reads what Orca said from its debug log (no speech server, no
// audio). Orca and the bus run in PID namespaces of their own where the system allows: Orca
// refuses to start while any other Orca of the same user runs on the machine, and everything
// they started ends with them.

#include <sys/prctl.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <algorithm>
#include <csignal>
#include <memory>

#include "tests/test_support.h"
#include "tests/x_server.h"

namespace {

struct Utterance {
    QTime at;
    QString text;
};

// Orca may say one thing in several utterances (Orca 48 tells a notification's role word apart
// from its text): a pattern is matched against each run of up to this many consecutive
// utterances, joined by blanks.
constexpr qsizetype kJoined = 3;

// Where a pattern was heard: the run's first and last utterance and its joined text.
struct Heard {
    qsizetype first = -1;
    qsizetype last = -1;
    QString text;
    explicit operator bool() const { return first >= 0; }
};

// The run from `from` on that matches and ends first; the shortest such run.
Heard find_heard(const QList<Utterance>& said, const QRegularExpression& pattern, qsizetype from = 0) {
    for (qsizetype last = from; last < said.size(); ++last) {
        QString text;
        for (qsizetype first = last; first >= std::max(from, last - kJoined + 1); --first) {
            text = first == last ? said[last].text : said[first].text + u' ' + text;
            if (pattern.match(text).hasMatch()) return {first, last, text};
        }
    }
    return {};
}

// How many times the pattern was heard, no utterance counted in two.
qsizetype count_heard(const QList<Utterance>& said, const QString& pattern) {
    const QRegularExpression re(pattern);
    qsizetype count = 0;
    for (Heard h = find_heard(said, re); h; h = find_heard(said, re, h.last + 1)) ++count;
    return count;
}

// The version of Orca installed, as (major, minor).
std::pair<int, int> orca_version() {
    static const std::pair<int, int> version = [] {
        QProcess orca;
        orca.start(QStringLiteral("orca"), {QStringLiteral("--version")});
        orca.waitForFinished(20000);
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(\\d+)\\.(\\d+)"))
                                              .match(QString::fromLocal8Bit(orca.readAllStandardOutput()));
        return m.hasMatch() ? std::pair{m.captured(1).toInt(), m.captured(2).toInt()} : std::pair{0, 0};
    }();
    return version;
}

// How to start a process in a PID namespace of its own here, if at all.
QStringList namespace_prefix() {
    static const QStringList prefix = [] {
        for (QStringList candidate :
             {QStringList{"unshare", "--pid", "--fork", "--kill-child", "--mount-proc", "--"},
              QStringList{"unshare", "--user", "--map-root-user", "--pid", "--fork", "--kill-child",
                          "--mount-proc", "--"}}) {
            QProcess probe;
            probe.start(candidate.first(), candidate.mid(1) + QStringList{"true"});
            if (probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit &&
                probe.exitCode() == 0)
                return candidate;
        }
        return QStringList{};
    }();
    return prefix;
}

using test::stop;

// One user's desktop with Orca running: a virtual X server, a session bus, Orca.
class Desktop {
public:
    // Whatever ends the test (its watchdog, a signal), the desktop's processes end with it: a
    // screen reader left running would keep the test's output open, and CTest waiting on it.
    Desktop() {
        for (QProcess* process : {&server_, &window_manager_, &bus_, &orca_, &program_, &probe_})
            process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    }
    ~Desktop() {
        // ORCA_TEST_LOGS=<folder> keeps each case's Orca debug log there, for reading after.
        if (const QString keep = qEnvironmentVariable("ORCA_TEST_LOGS"); !keep.isEmpty() && !log_.isEmpty())
            QFile::copy(log_, keep + u'/' + QString::fromLatin1(QTest::currentTestFunction()) + u'-' +
                                  QString::fromLatin1(QTest::currentDataTag()).replace(u'/', u'_') +
                                  QStringLiteral(".log"));
        if (probe_.state() != QProcess::NotRunning) probe_.write("quit\n");
        stop(probe_);
        stop(program_);
        stop(orca_);
        stop(bus_);
        stop(window_manager_);
        stop(server_);
    }

    // Empty when the desktop runs, with Orca unless told otherwise; else why not.
    QString start(const QString& layout, bool with_orca = true) {
        if (!home_.isValid()) return QStringLiteral("no temporary folder");
        const QString display = test::start_x_server(server_, {.screen = QStringLiteral("1024x768x24")});
        if (display.isEmpty()) return QStringLiteral("Xvfb did not start");
        env_ = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY",
                                 "LC_ALL", "LANGUAGE", "QT_ACCESSIBILITY", "NO_AT_BRIDGE"})
            env_.remove(QString::fromLatin1(name));
        env_.insert(QStringLiteral("DISPLAY"), display);
        env_.insert(QStringLiteral("LANG"), QStringLiteral("tr_TR.UTF-8"));
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        const QString home = home_.path();
        for (const auto& [name, folder] : {std::pair{"HOME", ""},
                                           {"XDG_CONFIG_HOME", "/.config"},
                                           {"XDG_DATA_HOME", "/.local/share"},
                                           {"XDG_CACHE_HOME", "/.cache"},
                                           {"XDG_RUNTIME_DIR", "/run"}}) {
            QDir().mkpath(home + QString::fromLatin1(folder));
            env_.insert(QString::fromLatin1(name), home + QString::fromLatin1(folder));
        }
        QFile::setPermissions(home + QStringLiteral("/run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!layout.isEmpty() && !run(QStringLiteral("setxkbmap"), layout.split(u' ')))
            return QStringLiteral("setxkbmap ") + layout + QStringLiteral(" failed");

        bus_.setProcessEnvironment(env_);
        bus_.start(namespace_prefix().value(0, QStringLiteral("dbus-daemon")),
                   namespace_prefix().mid(1) +
                       (namespace_prefix().isEmpty() ? QStringList{} : QStringList{"dbus-daemon"}) +
                       QStringList{"--session", "--nofork", "--print-address=1"});
        if (!bus_.waitForReadyRead(10000)) return QStringLiteral("the session bus did not start");
        env_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                    QString::fromLatin1(bus_.readLine()).trimmed());

        if (!with_orca) return {};
        if (namespace_prefix().isEmpty()) {
            QProcess others;
            others.start(QStringLiteral("pgrep"), {"-u", QString::number(getuid()), "-x", "orca"});
            others.waitForFinished(10000);
            if (!others.readAllStandardOutput().trimmed().isEmpty())
                return QStringLiteral("another Orca of this user runs, and no PID namespace is allowed here");
        }
        log_ = home + QStringLiteral("/orca.log");
        orca_.setProcessEnvironment(env_);
        orca_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QStringList orca = {"/usr/bin/python3",
                                  QStringLiteral(RUN_ORCA),
                                  "--debug-file",
                                  log_,
                                  "-u",
                                  home + QStringLiteral("/orca")};
        orca_.start(namespace_prefix().value(0, orca.first()),
                    namespace_prefix().isEmpty() ? orca.mid(1) : namespace_prefix().mid(1) + orca);
        if (!orca_.waitForStarted(10000)) return QStringLiteral("Orca did not start");
        // Its first words: that the screen reader is on.
        if (!wait_for_speech(QRegularExpression(QStringLiteral(".")), 30000))
            return QStringLiteral("Orca said nothing in 30 s: ") +
                   QString::fromLocal8Bit(orca_.readAllStandardOutput());
        return {};
    }

    // A window manager on the desktop, as a user's has one: openbox, which gives a new window
    // the focus as it maps it and tells the active window (_NET_ACTIVE_WINDOW). Empty once it
    // manages the screen, else why not. Its configuration is the system's (the home folder is
    // the test's own).
    QString start_window_manager() {
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            return QStringLiteral("openbox is not installed (tools/ensure-packages openbox)");
        window_manager_.setProcessEnvironment(env_);
        // It runs its start-up command once it manages the screen.
        window_manager_.start(QStringLiteral("openbox"), {"--sm-disable", "--startup", "echo openbox-ready"});
        while (window_manager_.canReadLine() || window_manager_.waitForReadyRead(10000))
            if (window_manager_.canReadLine() && window_manager_.readLine().trimmed() == "openbox-ready")
                return {};
        return QStringLiteral("openbox did not start in 10 s: ") +
               QString::fromLocal8Bit(window_manager_.readAllStandardError());
    }

    // Starts the program and waits until Orca has told its window.
    bool start_program(const QString& name, const QString& caption) {
        const qsizetype from = speech().size();
        program_.setProcessEnvironment(env_);
        program_.start(QStringLiteral(PROGRAMS_DIR "/") + name, {});
        if (!program_.waitForStarted(10000)) return false;
        if (!wait_for_speech(QRegularExpression(QRegularExpression::escape(caption)), 20000, from))
            return false;
        QTest::qWait(300);
        // With no window manager the keyboard follows the pointer: put it on the window. A
        // window manager gives the window the focus itself.
        if (window_manager_.state() == QProcess::NotRunning)
            run(QStringLiteral("xdotool"), {"mousemove", "5", "100"});
        QTest::qWait(300);
        return true;
    }
    QProcess& program() { return program_; }
    // What the program has written on standard error so far.
    QString program_errors() {
        errors_ += QString::fromLocal8Bit(program_.readAllStandardError());
        return errors_;
    }

    // Instead of Orca: the program read through tests/atspi_probe.py, which listens to what
    // changes in it and to no key.
    bool start_probed(const QString& name) {
        probe_.setProcessEnvironment(env_);
        probe_.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(ATSPI_PROBE), QStringLiteral(PROGRAMS_DIR "/") + name});
        QString line;
        while (probe_.waitForReadyRead(30000) || probe_.canReadLine()) {
            if (!probe_.canReadLine()) continue;
            line = QString::fromUtf8(probe_.readLine()).trimmed();
            if (line == QLatin1String("ready") || line == QLatin1String("no application")) break;
        }
        if (line != QLatin1String("ready")) return false;
        QTest::qWait(500);
        run(QStringLiteral("xdotool"), {"mousemove", "5", "100"});
        QTest::qWait(300);
        return true;
    }
    // The probe does the object's first action: the ms until the answer, or why not.
    QStringList probe_act(const QString& name) { return probe_ask(QStringLiteral("act ") + name, 60000); }
    // What the probe heard in the last seconds: text|name|inserted and the like.
    QStringList probe_events(double seconds) {
        return probe_ask(QStringLiteral("events %1").arg(seconds), int(seconds * 1000) + 30000);
    }
    // The probe's answer to a command, its block of lines, within the time given.
    QStringList probe_ask(const QString& command, int within_ms = 30000) {
        probe_.write((command + u'\n').toUtf8());
        QStringList lines;
        QElapsedTimer since;
        since.start();
        while (since.elapsed() < within_ms) {
            if (!probe_.canReadLine() && !probe_.waitForReadyRead(200)) continue;
            while (probe_.canReadLine()) {
                const QString line = QString::fromUtf8(probe_.readLine()).chopped(1);
                if (line == QLatin1String(".")) return lines;
                lines << line;
            }
        }
        return lines << QStringLiteral("<no answer>");
    }

    // Presses the keys, one after the other, as a user would.
    void press(const QStringList& keys) {
        for (const QString& key : keys) {
            run(QStringLiteral("xdotool"), {"key", key});
            QTest::qWait(400);
        }
    }
    // As press(), each key held down a while as a hand holds it: Orca 51 runs a command after
    // it has read the key's release, and a release that came at once with the press made it take
    // the key for newer input than its own flat review, which it then began again.
    void press_held(const QStringList& keys) {
        for (const QString& key : keys) {
            run(QStringLiteral("xdotool"), {"keydown", key});
            QTest::qWait(120);
            run(QStringLiteral("xdotool"), {"keyup", key});
            QTest::qWait(400);
        }
    }
    bool run(const QString& command, const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(env_);
        process.start(command, arguments);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    // Everything Orca has said so far.
    QList<Utterance> speech() const {
        QList<Utterance> said;
        QFile file(log_);
        if (!file.open(QIODevice::ReadOnly)) return said;
        static const QRegularExpression line(
            QStringLiteral("^(\\d\\d:\\d\\d:\\d\\d\\.\\d{3})\\d* - SPEECH OUTPUT: '(.*)$"));
        // What follows the text is the voice, "'{...}" or "' {...}" (Orca 51 nests a family's
        // "{...}" in it), or a list of voices, "'[{...}]" (flat review); a text of several lines goes on
        // until there.
        static const QRegularExpression voice(QStringLiteral("' ?\\[?\\{.*\\}\\]?\\s*$"));
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QRegularExpressionMatch m = line.match(QString::fromUtf8(lines[i]));
            if (!m.hasMatch()) continue;
            QString text = m.captured(2);
            static const QRegularExpression stamped(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\."));
            while (!voice.match(text).hasMatch() && i + 1 < lines.size() &&
                   !stamped.match(QString::fromUtf8(lines[i + 1])).hasMatch())
                text += u' ' + QString::fromUtf8(lines[++i]);
            text.remove(voice);
            if (text.endsWith(u'\'')) text.chop(1);
            said.push_back(
                {QTime::fromString(m.captured(1), QStringLiteral("HH:mm:ss.zzz")), text.simplified()});
        }
        return said;
    }
    static QStringList texts(const QList<Utterance>& said) {
        QStringList out;
        for (const Utterance& u : said) out << u.text;
        return out;
    }
    // Waits until Orca says something that matches, after the first `from` utterances.
    bool wait_for_speech(const QRegularExpression& pattern, int timeout_ms, qsizetype from = 0) {
        QElapsedTimer since;
        since.start();
        while (since.elapsed() < timeout_ms) {
            if (find_heard(speech(), pattern, from)) return true;
            QTest::qWait(100);
        }
        return false;
    }

private:
    QTemporaryDir home_;
    QProcess server_, window_manager_, bus_, orca_, program_, probe_;
    QProcessEnvironment env_;
    QString log_;
    QString errors_;
};

// Of what a program wrote on standard error, the lines Qt's bridge writes when a screen reader
// asks about an object that is gone.
qsizetype gone_object_lines(const QString& errors) {
    return errors.count(QStringLiteral("Could not find accessible"));
}

// fourops from its start by keys: 1 in the first box, division, 0 in the second, then İŞLEM YAP,
// which shows the error box.
const QStringList kOneDividedByZero = {"ctrl+a", "1",      "Tab", "Tab", "Tab", "Tab",   "space",
                                       "Tab",    "ctrl+a", "0",   "Tab", "Tab", "Return"};

QString joined(const QList<Utterance>& said) { return Desktop::texts(said).join(QStringLiteral(" | ")); }

}  // namespace

class OrcaTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        for (const char* tool : {"orca", "Xvfb", "dbus-daemon", "xdotool", "setxkbmap"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
        qInfo("Orca %d.%d runs %s", orca_version().first, orca_version().second,
              namespace_prefix().isEmpty() ? "without a PID namespace" : "in a PID namespace");
    }

    // What a program makes known is heard: a result, an error report, a draw, the help window's
    // contact line, and on Tab each box's value once, with no word of a selection removed.
    void orca_hears_what_changes_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("heard");      // patterns, in this order
        QTest::addColumn<QStringList>("not_heard");  // patterns
        QTest::addColumn<bool>("window_manager");    // on the desktop, or none
        QTest::newRow("headloss: the result")
            << "headloss"
            << "headloss Hesabı" << QStringList{"Return"}
            << QStringList{"Sonuç: yerel basınç düşümü: 250\\.00 mmSS"} << QStringList{} << false;
        QTest::newRow("headloss: Tab through the boxes")
            << "headloss"
            << "headloss Hesabı" << QStringList{"Tab", "Tab", "Tab", "Tab", "Tab"}
            << QStringList{"^Su hızı", "^1\\.0 ", "^Toplam kısi", "^5 ",
                           // The result box by its label (Orca 43, 51: "( Z)") or by its name
                           // (Orca 48).
                           "^(Yerel basınç düşümü \\( Z ?\\)|Sonuç: yerel basınç düşümü) ?:? metin",
                           "^Hesapla"}
            << QStringList{"[Ss]eçim.* kaldırıldı", "[Ss]eçimi? (silindi|kaldırıldı)"} << false;
        // Flat review's "read the line" (keypad 8, NumLock off) at the empty result box: its label,
        // its name, its unit, each once.
        QTest::newRow("headloss: flat review of the empty result")
            << "headloss"
            << "headloss Hesabı"
            << QStringList{"Tab", "Tab", "Tab", "Tab", "KP_Up"}
            // Orca 51 reads the box's name and unit there, and not the label.
            << QStringList{"^(Yerel basınç düşümü \\( Z \\) ?:? .*|Sonuç: yerel basınç düşümü )mmSS"}
            << QStringList{"^Yerel basınç düşümü [^.]*mmSS[^.]*mmSS", "\\(mmSS\\)"} << false;
        QTest::newRow("fourops: division by zero")
            << "fourops"
            << "Form1" << kOneDividedByZero << QStringList{"^uyarı Hata", "Sıfıra bölme", "Tamam"}
            << QStringList{} << false;
        // A window manager, not Qt, makes the box the active window, and a reader reads the
        // window as it becomes active: the button is heard after it all the same, and once,
        // though the program tells its focus again then.
        QTest::newRow("fourops: division by zero, under a window manager")
            << "fourops"
            << "Form1" << kOneDividedByZero << QStringList{"^uyarı Hata", "Sıfıra bölme", "^Tamam düğme"}
            << QStringList{} << true;
        QTest::newRow("Vedovez: the draw")
            << "Vedovez"
            << "SAYISAL LOTO" << QStringList{"Return"}
            << QStringList{"^bildirim Çekilen sayılar: (\\d+ ){5}\\d+\\. Sıralı: (\\d+ ){5}\\d+\\.?$"}
            << QStringList{"sayı dairesi"} << false;
        // Flat review over the help window, line by line and word by word (keypad 7, 6, 9, 5
        // with NumLock off): the multi-line box is asked at offsets past its text.
        QTest::newRow("rotovane: flat review of the help window")
            << "rotovane"
            << "Form1"
            << QStringList{"Tab",     "Tab",     "Return",   "KP_Home",  "KP_Right", "KP_Prior", "KP_Begin",
                           "KP_Home", "KP_Home", "KP_Prior", "KP_Prior", "KP_Right", "KP_Right"}
            << QStringList{"^Yardım", "."} << QStringList{} << false;
        QTest::newRow("rotovane: the help window")
            << "rotovane"
            << "Form1" << QStringList{"Tab", "Tab", "Return"}
            << QStringList{"^Yardım", "İletişim adresi: destek@example\\.org", "^Geri dön"}
            << QStringList{"resmi resim"} << false;
    }
    void orca_hears_what_changes() {
        QFETCH(QString, program);
        QFETCH(QString, caption);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, heard);
        QFETCH(QStringList, not_heard);
        QFETCH(bool, window_manager);
        Desktop desktop;
        if (const QString why = desktop.start(QString()); !why.isEmpty()) QSKIP(qPrintable(why));
        if (window_manager)
            if (const QString why = desktop.start_window_manager(); !why.isEmpty()) QSKIP(qPrintable(why));
        QVERIFY2(desktop.start_program(program, caption), "Orca did not tell the window");
        const qsizetype from = desktop.speech().size();
        desktop.press(keys);
        desktop.wait_for_speech(QRegularExpression(heard.last()), 8000, from);
        QTest::qWait(1000);
        const QList<Utterance> said = desktop.speech().mid(from);
        qInfo("Orca said: %s", qPrintable(joined(said)));
        qsizetype at = 0;
        qsizetype first_heard = -1;
        for (const QString& pattern : heard) {
            // FIXME: Orca 51 reads a message box's title and its focused button, not its text.
            if (pattern == QStringLiteral("Sıfıra bölme") && orca_version().first >= 51)
                QEXPECT_FAIL("", "Orca 51 reads no message box text", Continue);
            const Heard h = find_heard(said, QRegularExpression(pattern), at);
            QVERIFY2(h, qPrintable(pattern + QStringLiteral(" not heard in: ") + joined(said)));
            at = h.last + 1;
            if (first_heard < 0) first_heard = h.first;
        }
        // From what the keys were for on: Orca 51 ends no utterance with a full stop, and the
        // words of the Tabs before would run into it.
        for (const QString& pattern : not_heard)
            QVERIFY2(count_heard(said.mid(std::max<qsizetype>(first_heard, 0)), pattern) == 0,
                     qPrintable(pattern + QStringLiteral(" heard in: ") + joined(said)));
        if (QTest::currentDataTag() == QLatin1String("headloss: Tab through the boxes")) {
            // Each value once: the select-all of Tab is not told apart from the focus.
            QCOMPARE(count_heard(said, QStringLiteral("^1\\.0 ")), 1);
            QCOMPARE(count_heard(said, QStringLiteral("^5 ")), 1);
        }
        if (QByteArray(QTest::currentDataTag()).startsWith("fourops: division by zero")) {
            // The alert's button once: told again once the alert is active, it is not heard twice.
            QCOMPARE(count_heard(said, QStringLiteral("^Tamam")), 1);
        }
        if (QTest::currentDataTag() == QLatin1String("Vedovez: the draw")) {
            QCOMPARE(count_heard(said, QStringLiteral("^bildirim Çekilen")), 1);
            const Heard draw = find_heard(said, QRegularExpression(heard.first()));
            const QRegularExpression numbers(QStringLiteral("\\d+"));
            QList<int> drawn;
            for (auto it = numbers.globalMatch(draw.text); it.hasNext();)
                drawn << it.next().captured().toInt();
            QCOMPARE(drawn.size(), 12);
            QList<int> sorted = drawn.mid(0, 6);
            std::sort(sorted.begin(), sorted.end());
            QCOMPARE(drawn.mid(6), sorted);
            QVERIFY(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
            QVERIFY(sorted.first() >= 1 && sorted.last() <= 48);
        }
        // The notification is put away 10 s after it was told, and the reader asks after it
        // (a program's session once is enough).
        if (!QByteArray(QTest::currentDataTag()).startsWith("headloss: ") ||
            QTest::currentDataTag() == QByteArray("headloss: the result")) {
            QTest::qWait(11000);
            desktop.press({"Tab"});
            QTest::qWait(1000);
        }
        const QString errors = desktop.program_errors();
        qInfo("The program wrote on standard error: %s", errors.isEmpty() ? "nothing" : qPrintable(errors));
        QVERIFY2(gone_object_lines(errors) == 0, qPrintable(errors));
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
    }

    // Orca's reading commands over every window write nothing on the program's standard error:
    // "where am I" and its detailed form, flat review by line, word and character, to the top
    // and the bottom, and "say all", at the window's first control and at the next two (Tab).
    // Qt's own interfaces warned of offsets past a text that a reader asks for.
    void orca_commands_over_every_window_write_nothing_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("keys");  // to the window, from the program's start
        QTest::addColumn<QString>("reached");   // what Orca says there, a pattern
        QTest::newRow("rotovane") << "rotovane"
                                  << "Form1" << QStringList{} << "";
        QTest::newRow("rotovane's help window")
            << "rotovane"
            << "Form1" << QStringList{"Tab", "Tab", "Return"} << "^Yardım";
        QTest::newRow("headloss, with its result")
            << "headloss"
            << "headloss Hesabı" << QStringList{"Return"} << "250\\.00";
        QTest::newRow("Vedovez, after a draw")
            << "Vedovez"
            << "SAYISAL LOTO" << QStringList{"Return"} << "^bildirim Çekilen";
        QTest::newRow("fourops") << "fourops"
                                 << "Form1" << QStringList{} << "";
        QTest::newRow("fourops' error box") << "fourops"
                                            << "Form1" << kOneDividedByZero << "Tamam";
    }
    void orca_commands_over_every_window_write_nothing() {
        QFETCH(QString, program);
        QFETCH(QString, caption);
        QFETCH(QStringList, keys);
        QFETCH(QString, reached);
        Desktop desktop;
        if (const QString why = desktop.start(QString()); !why.isEmpty()) QSKIP(qPrintable(why));
        QVERIFY2(desktop.start_program(program, caption), "Orca did not tell the window");
        const qsizetype from = desktop.speech().size();
        desktop.press(keys);
        if (!reached.isEmpty())
            QVERIFY2(desktop.wait_for_speech(QRegularExpression(reached), 8000, from),
                     qPrintable(joined(desktop.speech().mid(from))));
        // The keypad with NumLock off, Orca's desktop layout: 7 8 9 lines, 4 5 6 words, 1 2 3
        // characters, Insert with 7 and 9 the top and bottom line, + say all.
        const QStringList commands = {"KP_Enter",       "KP_Enter",        "KP_Home", "KP_Home",  "KP_Up",
                                      "KP_Prior",       "KP_Prior",        "KP_Left", "KP_Begin", "KP_Right",
                                      "KP_Right",       "KP_End",          "KP_Down", "KP_Next",  "KP_Next",
                                      "Insert+KP_Home", "Insert+KP_Prior", "KP_Add"};
        for (int place = 0; place < 3; ++place) {
            desktop.run(QStringLiteral("xdotool"), QStringList{"key", "--delay", "200"} + commands);
            QTest::qWait(1000);
            if (place < 2) desktop.press({"Tab"});
        }
        const QString errors = desktop.program_errors();
        qInfo("Orca said: %s", qPrintable(joined(desktop.speech().mid(from))));
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
    }

    // A window whose caption does not say what it is for is told with its purpose as it opens,
    // once, its caption first: Orca 48 reads a frame's name and role as it opens and no
    // description, Orca 43 the description too.
    void a_window_is_told_with_its_purpose_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("purpose");
        QTest::newRow("rotovane") << "rotovane"
                                  << "Form1"
                                  << "Döner pistonlu kompresörün çalışma animasyonu";
        QTest::newRow("fourops") << "fourops"
                                 << "Form1"
                                 << "Dört işlem: iki sayı ve bir işlem seçilir";
        QTest::newRow("headloss") << "headloss"
                                  << "headloss Hesabı"
                                  << "Yerel basınç düşümü hesabı: su hızı ve toplam kısi girilir";
    }
    void a_window_is_told_with_its_purpose() {
        QFETCH(QString, program);
        QFETCH(QString, caption);
        QFETCH(QString, purpose);
        Desktop desktop;
        if (const QString why = desktop.start(QString()); !why.isEmpty()) QSKIP(qPrintable(why));
        const qsizetype from = desktop.speech().size();
        QVERIFY2(desktop.start_program(program, caption), "Orca did not tell the window");
        desktop.wait_for_speech(QRegularExpression(purpose), 3000, from);
        QTest::qWait(500);
        const QList<Utterance> said = desktop.speech().mid(from);
        qInfo("Orca said: %s", qPrintable(joined(said)));
        const Heard told = find_heard(said, QRegularExpression(u'^' + QRegularExpression::escape(caption) +
                                                               QStringLiteral(".*") + purpose));
        QVERIFY2(told, qPrintable(joined(said)));
        QVERIFY2(count_heard(said, purpose) == 1, qPrintable(joined(said)));
    }

    // An option button is told as one of a group of four, by "where am I" and by its detailed
    // form (KP_Enter twice). Qt 6.8's bridge passes on the place as the object's attributes
    // (Orca 48 and 51 also count the radio buttons beside it, and said the same without them);
    // no Qt passes on a member-of relation, whence Orca 43 takes it.
    void an_option_is_one_of_four_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("where am I") << QStringList{"KP_Enter"};
        QTest::newRow("detailed where am I") << QStringList{"KP_Enter", "KP_Enter"};
    }
    void an_option_is_one_of_four() {
        QFETCH(QStringList, keys);
        Desktop desktop;
        if (const QString why = desktop.start(QString()); !why.isEmpty()) QSKIP(qPrintable(why));
        QVERIFY2(desktop.start_program(QStringLiteral("fourops"), QStringLiteral("Form1")),
                 "Orca did not tell the window");
        desktop.press({"Tab", "Tab"});
        const qsizetype from = desktop.speech().size();
        desktop.run(QStringLiteral("xdotool"), QStringList{"key", "--delay", "150"} + keys);
        const bool told = desktop.wait_for_speech(
            QRegularExpression(QStringLiteral("^Çıkarma \\(-\\)( seçili değil)? radyo")), 5000, from);
        QVERIFY2(told, qPrintable(joined(desktop.speech().mid(from))));
        QTest::qWait(1500);
        const QList<Utterance> said = desktop.speech().mid(from);
        qInfo("Orca said: %s", qPrintable(joined(said)));
        QVERIFY2(count_heard(said, QStringLiteral("[013] / 4")) == 0, qPrintable(joined(said)));
        // Orca 43 takes the place from a member-of relation only, and Qt 6.4 gives no attributes.
        // Orca 51 tells it in the detailed form only (seen with 51.1).
        const bool basic_only = keys.size() == 1;
        if (orca_version().first < 48)
            QEXPECT_FAIL("", "Qt's accessibility bridge has no member-of relation to give", Continue);
        if (orca_version().first >= 51 && basic_only)
            QEXPECT_FAIL("", "Orca 51's basic where am I tells no place in a group", Continue);
        // Each press that tells a place tells this one: the detailed form follows the basic one.
        const qsizetype told_places = orca_version().first >= 51 && !basic_only ? 1 : keys.size();
        QVERIFY2(count_heard(said, QStringLiteral("2 / 4")) == told_places, qPrintable(joined(said)));
    }

    // The place Orca reads of an option, as the bridge passes it on: each of fourops' four
    // options is 1 to 4 of 4, in their order on the window. Orca 48 and 51 say the same when
    // the attributes are missing (they count the radio buttons themselves), so this reads them
    // as a reader's library receives them.
    void an_option_passes_its_place_on() {
        if (QT_VERSION < QT_VERSION_CHECK(6, 8, 0))
            QSKIP("Qt 6.4's bridge passes no attributes of an object on");
        Desktop desktop;
        if (const QString why = desktop.start(QString(), false); !why.isEmpty()) QSKIP(qPrintable(why));
        QVERIFY2(desktop.start_probed(QStringLiteral("fourops")), "the program cannot be read over AT-SPI");
        const QStringList places = desktop.probe_ask(QStringLiteral("places"));
        QCOMPARE(places,
                 (QStringList{"Toplama (+)|1|4", "Çıkarma (-)|2|4", "Çarpma (*)|3|4", "Bölme (/)|4|4"}));
    }

    // A text box's context menu, opened from the keyboard (the Menu key, Shift+F10), is told as
    // it opens with the item that has the focus, as the desktop's other toolkits tell theirs:
    // "Kes" (the whole text is selected, by Tab or Ctrl+A).
    void a_context_menu_is_told_as_it_opens_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("box");  // as Orca names it when it has the focus back
        QTest::newRow("headloss, the Menu key")
            << "headloss"
            << "headloss Hesabı" << QStringList{"Tab", "Tab", "Menu"} << "^Su hızı";
        // F10 by its key code (evdev's): unstable's xdotool, given the keysym, sent it as Alt.
        QTest::newRow("fourops, Shift+F10")
            << "fourops"
            << "Form1" << QStringList{"ctrl+a", "shift+76"} << "^Birinci sayı";
    }
    void a_context_menu_is_told_as_it_opens() {
        QFETCH(QString, program);
        QFETCH(QString, caption);
        QFETCH(QStringList, keys);
        QFETCH(QString, box);
        Desktop desktop;
        if (const QString why = desktop.start(QString()); !why.isEmpty()) QSKIP(qPrintable(why));
        QVERIFY2(desktop.start_program(program, caption), "Orca did not tell the window");
        desktop.press(keys.mid(0, keys.size() - 1));
        const qsizetype from = desktop.speech().size();
        desktop.press({keys.last()});
        desktop.wait_for_speech(QRegularExpression(QStringLiteral("Kes")), 4000, from);
        QTest::qWait(500);
        const QList<Utterance> said = desktop.speech().mid(from);
        qInfo("Orca said: %s", qPrintable(joined(said)));
        // The item, and not the window under the menu after it (read again as it has the focus
        // back, it would leave the reader there). No "menü" before it: Qt's application does not
        // list its popup menus among its children, Orca tells no ancestor it cannot place (seen
        // with Orca 43 and 48), and Orca 43 names a "menu" ancestor, not a "popup menu" one,
        // the only role Qt's bridge gives a menu.
        const Heard item = find_heard(said, QRegularExpression(QStringLiteral("^Kes")));
        QVERIFY2(item, qPrintable(joined(said)));
        QVERIFY2(count_heard(said.mid(item.last + 1), u'^' + QRegularExpression::escape(caption)) == 0,
                 qPrintable(joined(said)));
        // Down goes on from there, to the next item.
        const qsizetype before_down = desktop.speech().size();
        desktop.press({"Down"});
        QTest::qWait(500);
        const QList<Utterance> down = desktop.speech().mid(before_down);
        qInfo("After Down, Orca said: %s", qPrintable(joined(down)));
        QVERIFY2(find_heard(down, QRegularExpression(QStringLiteral("^Kopyala"))), qPrintable(joined(down)));
        // Escape closes the menu, and the box is heard with its focus back, as a GTK entry is
        // (Orca 48 said nothing there, Orca 43 only the window, when Qt gave the focus back
        // untold). Then once more, from the item the menu opened on.
        for (const QStringList& again : {QStringList{"Escape"}, QStringList{keys.last(), "Escape"}}) {
            const qsizetype before = desktop.speech().size();
            desktop.press(again);
            desktop.wait_for_speech(QRegularExpression(box), 4000, before);
            const QList<Utterance> back = desktop.speech().mid(before);
            qInfo("After %s, Orca said: %s", qPrintable(again.join(u' ')), qPrintable(joined(back)));
            QVERIFY2(find_heard(back, QRegularExpression(box)), qPrintable(joined(back)));
        }
        const QString errors = desktop.program_errors();
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
    }

    // Every start of the animation is told with its end, also when a press held during one run
    // starts the next as soon as it ends: started, ended, started, ended.
    void every_start_is_told_with_its_end() {
        Desktop desktop;
        if (const QString why = desktop.start(QString()); !why.isEmpty()) QSKIP(qPrintable(why));
        QVERIFY2(desktop.start_program(QStringLiteral("rotovane"), QStringLiteral("Form1")),
                 "Orca did not tell the window");
        const qsizetype from = desktop.speech().size();
        desktop.press({"Return"});
        QTest::qWait(3000);
        desktop.press({"Return"});  // held until the first run ends
        const QRegularExpression ended(QStringLiteral("Animasyon bitti"));
        QElapsedTimer since;
        since.start();
        while (since.elapsed() < 80000 && count_heard(desktop.speech().mid(from), ended.pattern()) < 2)
            QTest::qWait(500);
        QTest::qWait(1000);
        const QList<Utterance> said = desktop.speech().mid(from);
        qInfo("Orca said: %s", qPrintable(joined(said)));
        QStringList told;
        for (const Utterance& u : said)
            if (u.text.contains(QStringLiteral("Animasyon başladı")) ||
                u.text.contains(QStringLiteral("Animasyon bitti")))
                told << (u.text.contains(QStringLiteral("başladı")) ? QStringLiteral("başladı")
                                                                    : QStringLiteral("bitti"));
        QCOMPARE(told, (QStringList{"başladı", "bitti", "başladı", "bitti"}));
    }

    // Flat review reads Vedovez top to bottom as the window shows it: the title, then the line
    // the draw printed below it. Up to the top line (keypad 7, NumLock off), then down (keypad 9).
    void vedovez_is_read_top_to_bottom() {
        Desktop desktop;
        if (const QString why = desktop.start(QString()); !why.isEmpty()) QSKIP(qPrintable(why));
        QVERIFY2(desktop.start_program(QStringLiteral("Vedovez"), QStringLiteral("SAYISAL LOTO")),
                 "Orca did not tell the window");
        desktop.press({"Return"});
        desktop.wait_for_speech(QRegularExpression(QStringLiteral("^bildirim Çekilen")), 10000);
        desktop.press_held({"KP_Up", "KP_Home", "KP_Home", "KP_Home", "KP_Home", "KP_Home", "KP_Home"});
        const qsizetype from = desktop.speech().size();
        desktop.press_held({"KP_Prior", "KP_Prior", "KP_Prior", "KP_Prior", "KP_Prior", "KP_Prior"});
        QTest::qWait(1000);
        // From the top line, where the keypad 7s ended, down.
        const QList<Utterance> said = desktop.speech().mid(from - 1);
        qInfo("Orca said, from the top down: %s", qPrintable(joined(said)));
        const Heard title = find_heard(said, QRegularExpression(QStringLiteral("^Vedovez Loto Programı")));
        const Heard area =
            find_heard(said, QRegularExpression(QStringLiteral("Çizim alanı: (\\d+ ){5}\\d+")));
        QVERIFY2(title, qPrintable(joined(said)));
        // The line is read, as a reader that met the empty drawing area before the draw still
        // finds it after: an area hidden from the reader while empty stays hidden for it.
        QVERIFY2(area, qPrintable(joined(said)));
        QVERIFY2(title.last < area.first || (title.first == area.first && title.text.indexOf(u"Çizim") > 0),
                 qPrintable(joined(said)));
        const QString errors = desktop.program_errors();
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
    }

    // The keypad's decimal key types the decimal point whatever the layout sends from it: the
    // Turkish layouts send KP_Separator, a comma. 2.5 m/s with ζ = 1 is 312.50 mmSS. Read over
    // AT-SPI, through Qt's bridge, which hands every key to the accessibility bus first.
    void the_keypad_decimal_key_types_a_point_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("orca");
        QTest::newRow("tr, KP_Separator") << "tr"
                                          << "KP_Separator" << false;
        QTest::newRow("tr f, KP_Separator") << "tr f"
                                            << "KP_Separator" << false;
        QTest::newRow("us, KP_Decimal") << "us"
                                        << "KP_Decimal" << false;
        QTest::newRow("tr, KP_Separator, Orca listening") << "tr"
                                                          << "KP_Separator" << true;
    }
    void the_keypad_decimal_key_types_a_point() {
        QFETCH(QString, layout);
        QFETCH(QString, key);
        QFETCH(bool, orca);
        Desktop desktop;
        if (const QString why = desktop.start(layout, orca); !why.isEmpty()) QSKIP(qPrintable(why));
        // To the velocity, 2 <decimal key> 5; to ζ, 1; Hesapla.
        const QStringList keys = {"Tab", "Tab",    "ctrl+a", "2",   key,   "5",
                                  "Tab", "ctrl+a", "1",      "Tab", "Tab", "Return"};
        if (!orca) {
            QVERIFY2(desktop.start_probed(QStringLiteral("headloss")),
                     "the program cannot be read over AT-SPI");
            desktop.probe_events(0.5);
            desktop.press(keys);
            const QStringList events = desktop.probe_events(1.5);
            QVERIFY2(events.contains(QStringLiteral("text|Su hızı (m/s)|.")), qPrintable(events.join(u'\n')));
            QVERIFY2(events.contains(QStringLiteral("text|Sonuç: yerel basınç düşümü|312.50")),
                     qPrintable(events.join(u'\n')));
            return;
        }
        QVERIFY2(desktop.start_program(QStringLiteral("headloss"), QStringLiteral("headloss Hesabı")),
                 "Orca did not tell the window");
        const qsizetype from = desktop.speech().size();
        desktop.press(keys);
        desktop.wait_for_speech(QRegularExpression(QStringLiteral("düşümü: \\d")), 5000, from);
        qInfo("Orca said: %s", qPrintable(joined(desktop.speech().mid(from))));
        QVERIFY2(count_heard(desktop.speech().mid(from), QStringLiteral("düşümü: 312\\.50 mmSS")) == 1,
                 qPrintable(joined(desktop.speech().mid(from))));
    }

    // With NumLock on, the keypad types digits and the decimal point under Orca, as in the
    // desktop's other toolkits: the program hands each key to the screen reader with the
    // display's NumLock modifier (Qt's bridge, 6.4 to 6.8, sends none, and Orca 43 then takes
    // the keypad for flat review and its Find). Orca tells NumLock's real state as it turns.
    // The keypad is pressed by its key codes (evdev's, as the test's X server numbers them):
    // given a keysym that needs NumLock (KP_2), xdotool turns NumLock on and off around it, so
    // NumLock would never be held; a key code is pressed as it is, under the display's lock.
    void the_keypad_types_with_numlock_on_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("decimal");  // the keypad's decimal key: KP_Separator in tr
        QTest::newRow("tr") << "tr"
                            << "91";
        QTest::newRow("us") << "us"
                            << "91";
    }
    void the_keypad_types_with_numlock_on() {
        QFETCH(QString, layout);
        QFETCH(QString, decimal);
        Desktop desktop;
        if (const QString why = desktop.start(layout); !why.isEmpty()) QSKIP(qPrintable(why));
        QVERIFY2(desktop.start_program(QStringLiteral("headloss"), QStringLiteral("headloss Hesabı")),
                 "Orca did not tell the window");
        const qsizetype from = desktop.speech().size();
        desktop.press({"Num_Lock"});
        QVERIFY2(
            desktop.wait_for_speech(QRegularExpression(QStringLiteral("[Nn]um [Ll]ock açık")), 3000, from),
            qPrintable(joined(desktop.speech().mid(from))));
        // To the velocity, keypad 2 <decimal> 5; to ζ, keypad 1; Hesapla by keypad Enter.
        const QString kp_1 = QStringLiteral("87"), kp_2 = QStringLiteral("88"), kp_5 = QStringLiteral("84"),
                      kp_enter = QStringLiteral("104");
        desktop.press(
            {"Tab", "Tab", "ctrl+a", kp_2, decimal, kp_5, "Tab", "ctrl+a", kp_1, "Tab", "Tab", kp_enter});
        desktop.wait_for_speech(QRegularExpression(QStringLiteral("düşümü: \\d")), 5000, from);
        const qsizetype turned_off = desktop.speech().size();
        desktop.press({"Num_Lock"});
        desktop.wait_for_speech(QRegularExpression(QStringLiteral("[Nn]um [Ll]ock")), 3000, turned_off);
        const QList<Utterance> said = desktop.speech().mid(from);
        qInfo("Orca said: %s", qPrintable(joined(said)));
        QVERIFY2(count_heard(said, QStringLiteral("düşümü: 312\\.50 mmSS")) == 1, qPrintable(joined(said)));
        QVERIFY2(count_heard(desktop.speech().mid(turned_off), QStringLiteral("[Nn]um [Ll]ock kapalı")) == 1,
                 qPrintable(joined(said)));
        // NumLock stayed on through the typing: Orca heard it turn neither off nor on again.
        const QList<Utterance> typing = desktop.speech().mid(from, turned_off - from);
        QVERIFY2(count_heard(typing, QStringLiteral("[Nn]um [Ll]ock kapalı")) == 0 &&
                     count_heard(typing, QStringLiteral("[Nn]um [Ll]ock açık")) == 1,
                 qPrintable(joined(typing)));
        // And Orca 43 echoed each keypad key as the character it typed, not as a keypad command
        // (Orca 48 echoes no keypad key typed into a box, seen with 48.1; the result tells the
        // keys' work there).
        if (orca_version().first < 48)
            for (const char* typed : {"^2$", "^5$", "^1$"})
                QVERIFY2(count_heard(typing, QLatin1String(typed)) == 1, qPrintable(joined(typing)));
        // None of the keypad's keys was Orca's own command: no flat review, no Find window.
        QVERIFY2(count_heard(said, QStringLiteral("[Bb]ul")) == 0, qPrintable(joined(said)));
    }

    // However fast the keys come, none that Orca keeps reaches the program, during a draw or
    // not: Space draws, then "where am I" (KP_Enter), its detailed form (Insert+KP_Enter) and
    // flat review's "read the line" (keypad 8 with NumLock off: KP_Up, Up to the program) follow
    // 20 ms apart, twenty times.
    // Qt's bridge would wait 100 ms for Orca's answer about each, Orca still asking the program
    // about the one before, and then hand them all to the program: the focus moved to "Çık".
    void fast_keys_for_orca_stay_with_orca() {
        Desktop desktop;
        if (const QString why = desktop.start(QString()); !why.isEmpty()) QSKIP(qPrintable(why));
        QVERIFY2(desktop.start_program(QStringLiteral("Vedovez"), QStringLiteral("SAYISAL LOTO")),
                 "Orca did not tell the window");
        const qsizetype from = desktop.speech().size();
        constexpr int kBursts = 20;
        // Each burst during a draw of its own: the next comes once this draw has been told (or
        // after 10 s without it), however slow a loaded machine makes the draw and Orca.
        const QRegularExpression told(QStringLiteral("^bildirim Çekilen"));
        for (int i = 0; i < kBursts; ++i) {
            const qsizetype before = desktop.speech().size();
            desktop.run(QStringLiteral("xdotool"),
                        {"key", "--delay", "20", "space", "KP_Enter", "Insert+KP_Enter", "KP_Up"});
            desktop.wait_for_speech(told, 10000, before);
        }
        QTest::qWait(1000);
        const qsizetype before_last = desktop.speech().size();
        desktop.run(QStringLiteral("xdotool"), {"key", "KP_Enter"});
        const bool answered =
            desktop.wait_for_speech(QRegularExpression(QStringLiteral("^Çevir")), 5000, before_last);
        const QList<Utterance> said = desktop.speech().mid(from);
        qInfo("Orca said: %s", qPrintable(joined(said)));
        QVERIFY2(answered, qPrintable(joined(desktop.speech().mid(before_last))));
        QCOMPARE(count_heard(said, QStringLiteral("^bildirim Çekilen sayılar: (\\d+ ){5}\\d+\\. Sıralı:")),
                 kBursts);
        QVERIFY2(count_heard(said, QStringLiteral("^Çık")) == 0, qPrintable(joined(said)));
        QCOMPARE(desktop.program().state(), QProcess::Running);
        const QString errors = desktop.program_errors();
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
    }

    // An action asked over AT-SPI is answered at once: "Çalış" pressed so starts the animation
    // after the answer, and the animation runs once.
    void an_action_answers_at_once() {
        Desktop desktop;
        if (const QString why = desktop.start(QString(), false); !why.isEmpty()) QSKIP(qPrintable(why));
        QVERIFY2(desktop.start_probed(QStringLiteral("rotovane")), "the program cannot be read over AT-SPI");
        desktop.probe_events(0.5);
        const QStringList answer = desktop.probe_act(QStringLiteral("Çalış"));
        qInfo("doAction on Çalış answered in %s ms", qPrintable(answer.join(u' ')));
        bool number = false;
        const int ms = answer.value(0).toInt(&number);
        QVERIFY2(number, qPrintable(answer.join(u' ')));
        // Generously: before the animation's 24 s have ended (Qt's own answer comes only then).
        QVERIFY2(ms < 20000, qPrintable(answer.join(u' ')));
        const QStringList events = desktop.probe_events(28);
        QCOMPARE(events.count(QStringLiteral("shown|notification|Animasyon başladı")), 1);
        QCOMPARE(events.count(QStringLiteral("shown|notification|Animasyon bitti")), 1);
    }

    // Orca's own keys reach it while a handler runs: "where am I" (KP_Enter) during rotovane's
    // animation and during a Vedovez draw is answered at once, and is not handed to the
    // program afterwards (which would run the handler again).
    void orca_is_answered_during_a_handler_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("into_ms");      // of the handler, when KP_Enter is pressed
        QTest::addColumn<QString>("answer");   // Orca's "where am I": the focused button
        QTest::addColumn<QString>("started");  // told once per run of the handler
        QTest::addColumn<QString>("ended");
        QTest::addColumn<int>("ends_within_ms");
        QTest::newRow("rotovane: the animation") << "rotovane"
                                                 << "Form1" << 4000 << "^Çalış"
                                                 << "Animasyon başladı"
                                                 << "Animasyon bitti" << 32000;
        // A draw lasts 4 to 190 ms (a(3) × 100000 steps), longer when a number repeats.
        QTest::newRow("Vedovez: a draw") << "Vedovez"
                                         << "SAYISAL LOTO" << 40 << "^Çevir"
                                         << "^bildirim Çekilen sayılar"
                                         << "^bildirim Çekilen sayılar" << 10000;
    }
    void orca_is_answered_during_a_handler() {
        QFETCH(QString, program);
        QFETCH(QString, caption);
        QFETCH(int, into_ms);
        QFETCH(QString, answer);
        QFETCH(QString, started);
        QFETCH(QString, ended);
        QFETCH(int, ends_within_ms);
        Desktop desktop;
        if (const QString why = desktop.start(QString()); !why.isEmpty()) QSKIP(qPrintable(why));
        QVERIFY2(desktop.start_program(program, caption), "Orca did not tell the window");
        const qsizetype from = desktop.speech().size();
        desktop.run(QStringLiteral("xdotool"), {"key", "Return"});
        QTest::qWait(into_ms);
        const qsizetype before_key = desktop.speech().size();
        const QTime pressed = QTime::currentTime();
        desktop.run(QStringLiteral("xdotool"), {"key", "KP_Enter"});
        QVERIFY2(desktop.wait_for_speech(QRegularExpression(answer), 5000, before_key),
                 qPrintable(joined(desktop.speech().mid(from))));
        const QList<Utterance> since_key = desktop.speech().mid(before_key);
        const int ms = pressed.msecsTo(since_key[find_heard(since_key, QRegularExpression(answer)).first].at);
        qInfo("Orca answered KP_Enter %d ms after it was pressed, %d ms into the handler", ms, into_ms);
        QVERIFY2(ms < 1500, qPrintable(QString::number(ms)));
        // A short draw may have ended before the key.
        QVERIFY2(desktop.wait_for_speech(QRegularExpression(ended), ends_within_ms, from),
                 qPrintable(joined(desktop.speech().mid(from))));
        // Long enough for a second run to have begun, had the key reached the program.
        QTest::qWait(3000);
        const QList<Utterance> said = desktop.speech().mid(from);
        qInfo("Orca said: %s", qPrintable(joined(said)));
        QVERIFY2(count_heard(said, started) == 1, qPrintable(joined(said)));
        if (ended != started) QVERIFY2(count_heard(said, ended) == 1, qPrintable(joined(said)));
        QCOMPARE(desktop.program().state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(OrcaTest)
#include "tst_orca.moc"
