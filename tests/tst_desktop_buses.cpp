// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// The built programs under session buses that misbehave (fake buses of the test's own), driven
// from outside on the X server: the window shows within a generous bound whatever the bus does,
// the program says in one line what the bus did, ends on its button, and leaves no process; a bus
// that answers, however late, gives the screen reader its accessibility bus (a dbus-daemon of the
// test's own), where the program is then found.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>

#include "pressure_loss/form1.h"
#include "runtime/desktop/bus_check.h"
#include "tests/fake_bus.h"
#include "tests/test_support.h"

Q_DECLARE_METATYPE(test::Does)
Q_DECLARE_METATYPE(test::Transport)

namespace {

// A process left running with this argument would be one the program (or libdbus) started.
constexpr char kUnixexec[] = "unixexec:path=/usr/bin/sleep,argv1=86399";

// Whether a program of this process id answers a screen reader's question on the bus.
bool reachable_on(const QDBusConnection& bus, qint64 pid) {
    const QStringList names = bus.interface()->registeredServiceNames().value();
    for (const QString& name : names) {
        if (!name.startsWith(u':') || bus.interface()->servicePid(name).value() != pid) continue;
        const QDBusMessage answer =
            bus.call(QDBusMessage::createMethodCall(name, QStringLiteral("/org/a11y/atspi/accessible/root"),
                                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"))
                         << QStringLiteral("org.a11y.atspi.Accessible") << QStringLiteral("ChildCount"),
                     QDBus::Block, 2000);
        if (answer.type() == QDBusMessage::ReplyMessage) return true;
    }
    return false;
}

// The screen reader's registry on the accessibility bus, as a busy reader's is: it answers each key
// handed to it `delay` late, keeping none, and every other question at once with an error.
class SlowRegistry : public QDBusVirtualObject {
    Q_OBJECT

public:
    explicit SlowRegistry(int delay) : delay_(delay) {}
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QLatin1String("NotifyListenersSync")) {
            (void)connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
            return true;
        }
        ++keys;
        // Called on Qt's D-Bus thread: the answer waits on the registry's own.
        QMetaObject::invokeMethod(this, [this, connection, reply = message.createReply(false)] {
            QTimer::singleShot(delay_, this, [connection, reply] { (void)connection.send(reply); });
        });
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

    std::atomic<int> keys{0};  // handed to it

private:
    int delay_;
};

// A property of an object of the program's, over the accessibility bus, as a string.
QString accessible_text(const QDBusConnection& bus, const QString& program, const QString& path,
                        const char* interface, const char* member, const QVariantList& arguments = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(program, path, QString::fromLatin1(interface),
                                                       QString::fromLatin1(member));
    call.setArguments(arguments);
    const QDBusMessage answer = bus.call(call, QDBus::Block, 3000);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) return {};
    QVariant value = answer.arguments().constFirst();
    if (value.canConvert<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    return value.toString();
}

// The program's objects on the accessibility bus, by name: their paths, from its root down.
QHash<QString, QString> objects_by_name(const QDBusConnection& bus, const QString& program) {
    QHash<QString, QString> found;
    QStringList paths{QStringLiteral("/org/a11y/atspi/accessible/root")};
    while (!paths.isEmpty() && found.size() < 200) {
        const QString path = paths.takeFirst();
        const QDBusMessage answer = bus.call(
            QDBusMessage::createMethodCall(program, path, QStringLiteral("org.a11y.atspi.Accessible"),
                                           QStringLiteral("GetChildren")),
            QDBus::Block, 3000);
        if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) continue;
        const QDBusArgument children = answer.arguments().constFirst().value<QDBusArgument>();
        children.beginArray();
        while (!children.atEnd()) {
            QString name;
            QDBusObjectPath child;
            children.beginStructure();
            children >> name >> child;
            children.endStructure();
            found.insert(
                accessible_text(bus, program, child.path(), "org.freedesktop.DBus.Properties", "Get",
                                {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")}),
                child.path());
            paths << child.path();
        }
        children.endArray();
    }
    return found;
}

// The program's name on the bus, once it answers a reader there.
QString program_on(const QDBusConnection& bus, qint64 pid) {
    for (const QString& name : bus.interface()->registeredServiceNames().value())
        if (name.startsWith(u':') && bus.interface()->servicePid(name).value() == pid) return name;
    return {};
}

bool sleeper_left() {
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), QStringLiteral("^/usr/bin/sleep 86399$")});
    pgrep.waitForFinished(5000);
    return !pgrep.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace

class DesktopBusesTest : public QObject {
    Q_OBJECT

    QProcess accessibility_bus_;
    QString accessibility_address_;

private slots:
    void initTestCase() {
        TEST_SKIP_ON_A_SMALL_SCREEN();
        accessibility_bus_.start(
            QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (accessibility_bus_.waitForStarted() && accessibility_bus_.waitForReadyRead(5000))
            accessibility_address_ = QString::fromLocal8Bit(accessibility_bus_.readLine()).trimmed();
        if (accessibility_address_.isEmpty()) QSKIP("dbus-daemon did not start (package dbus)");
    }
    void cleanupTestCase() {
        QDBusConnection::disconnectFromBus(QStringLiteral("accessibility"));
        accessibility_bus_.terminate();
        accessibility_bus_.waitForFinished(5000);
    }

    // @bus stands for the fake's address. The line is the one headloss says after its name.
    void the_window_comes_whatever_the_session_bus_does_data() {
        QTest::addColumn<test::Does>("does");
        QTest::addColumn<test::Transport>("transport");
        QTest::addColumn<int>("delay_ms");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("reader");  // the screen reader finds the program
        using test::Does;
        using test::Transport;
        const QString off =
            QStringLiteral(", program masaüstü veri yolu ve ekran okuyucu bağlantısı olmadan sürüyor.");
        QTest::newRow("silent") << Does::Silent << Transport::Path << 0 << "@bus"
                                << QStringLiteral("masaüstü veri yolu yanıt vermiyor") + off << false;
        QTest::newRow("floods without a line end")
            << Does::Floods << Transport::Path << 0 << "@bus"
            << QStringLiteral("masaüstü veri yolu D-Bus dışı bir yanıt verdi") + off << false;
        QTest::newRow("NUL bytes for its authentication")
            << Does::NulBytes << Transport::Path << 0 << "@bus"
            << QStringLiteral("masaüstü veri yolu D-Bus dışı bir yanıt verdi") + off << false;
        QTest::newRow("another user's, rejecting")
            << Does::AnswersAnotherUser << Transport::Path << 0 << "@bus"
            << QStringLiteral("masaüstü veri yolu bağlantıyı geri çevirdi") + off << false;
        QTest::newRow("silent on tcp, then a missing socket")
            << Does::Silent << Transport::Tcp << 0 << "@bus;unix:path=/nonexistent/bus"
            << QStringLiteral("masaüstü veri yolu yanıt vermiyor") + off << false;
        QTest::newRow("unixexec alone")
            << Does::Silent << Transport::Path << 0 << kUnixexec
            << QStringLiteral(
                   "masaüstü veri yolu adresi (\"%1\") program başlatmayı gerektiriyor ya da "
                   "desteklenmiyor")
                       .arg(QString::fromLatin1(kUnixexec)) +
                   off
            << false;
        // Escape codes in the address reach the terminal escaped.
        QTest::newRow("unixexec with escape codes in its path")
            << Does::Silent << Transport::Path << 0 << "unixexec:path=/x\x1b[31m\x07"
            << QStringLiteral(
                   "masaüstü veri yolu adresi (\"unixexec:path=/x\\x1b[31m\\x07\") program "
                   "başlatmayı gerektiriyor ya da desteklenmiyor") +
                   off
            << false;
        QTest::newRow("unixexec, then a bus that answers")
            << Does::Answers << Transport::Path << 0
            << QString::fromLatin1(kUnixexec) + QStringLiteral(";@bus")
            << QStringLiteral(
                   "masaüstü veri yolu adresinin \"%1\" girdisi kullanılmıyor: program başlatmayı "
                   "gerektiriyor ya da desteklenmiyor.")
                   .arg(QString::fromLatin1(kUnixexec))
            << true;
        // Qt 6.8 and later connect to the session bus as the application object is made, and
        // wait for three replies: a bus later than the bound is kept from Qt, not from the reader.
        const QString too_late = QStringLiteral(
            "masaüstü veri yolu (\"@bus\") çok geç yanıt veriyor, program masaüstü veri yolu olmadan "
            "sürüyor.");
        for (const int delay : {200, 500, 1000}) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
            const QString line =
                std::chrono::milliseconds(delay) > rt::kSlowSessionBound ? too_late : QString();
#else
            const QString line;
            (void)too_late;
#endif
            QTest::addRow("answers each reply %.1f s late: the reader finds the program", delay / 1000.0)
                << Does::Answers << Transport::Path << delay << "@bus" << line << true;
        }
    }
    // How long the window may take: 1.5 s however late a bus answers (its one greeting, then
    // nothing more of it before the window, or as much as the slow bound lets Qt take). A bus that
    // does not answer is waited for up to the bound, and the bound is generous there.
    static qint64 window_bound_ms(test::Does does) { return does == test::Does::Answers ? 1500 : 5000; }
    void the_window_comes_whatever_the_session_bus_does() {
        QFETCH(test::Does, does);
        QFETCH(test::Transport, transport);
        QFETCH(int, delay_ms);
        QFETCH(QString, address);
        QFETCH(QString, line);
        QFETCH(bool, reader);
        QTemporaryDir folder;
        test::FakeBus bus(does, transport, std::chrono::milliseconds(delay_ms), folder.path(),
                          accessibility_address_.toStdString());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   address.replace(QStringLiteral("@bus"), QString::fromStdString(bus.address)));
        env.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        QProcess process;
        process.setProcessEnvironment(env);
        QElapsedTimer since;
        since.start();
        process.start(QStringLiteral(PROGRAMS_DIR "/headloss"), {});
        QVERIFY(process.waitForStarted());
        // Looked for every 20 ms (xdotool's own wait looks every half second), for up to 20 s.
        QString window;
        while (window.isEmpty() && since.elapsed() < 20000 && process.state() == QProcess::Running) {
            window = test::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--name"), QStringLiteral("headloss Hesab")},
                                   env)
                         .section(u'\n', 0, 0);
            if (window.isEmpty()) QTest::qWait(20);
        }
        const qint64 shown_ms = since.elapsed();
        bool reached = false;
        if (!window.isEmpty() && reader) {
            const QDBusConnection a11y =
                QDBusConnection::connectToBus(accessibility_address_, QStringLiteral("accessibility"));
            QElapsedTimer looking;
            looking.start();
            while (!(reached = reachable_on(a11y, process.processId())) && looking.elapsed() < 5000)
                QTest::qWait(100);
        }
        if (!window.isEmpty()) {
            QTest::qWait(200);
            test::xdotool_click(window, test::centre(headloss::kForm1, "Command2"), env);
        }
        const bool ended = process.waitForFinished(5000);
        if (!ended) process.kill();
        process.waitForFinished(5000);
        qInfo("window after %lld ms", shown_ms);
        QVERIFY2(
            !window.isEmpty() && shown_ms < window_bound_ms(does),
            qPrintable(QStringLiteral("the window did not show within %1 ms").arg(window_bound_ms(does))));
        QVERIFY2(reached == reader, reader ? "the screen reader does not find the program on its bus"
                                           : "the screen reader finds the program");
        QVERIFY2(ended, "the program did not end on its button within 5 s");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QStringList ours;
        for (const QString& said : QString::fromLocal8Bit(process.readAllStandardError()).split(u'\n'))
            if (said.startsWith(QStringLiteral("headloss: "))) ours << said.mid(10);
        line.replace(QStringLiteral("@bus"), QString::fromStdString(bus.address));
        QCOMPARE(ours, line.isEmpty() ? QStringList{} : QStringList{line});
        QVERIFY2(!sleeper_left(), "a process of the bus address outlived the program");
    }

    // Typed while the reader is asked about each key, then a click: the click comes after the
    // keys, and no key is lost. In headloss: the velocity box, End, BackSpace, 5, Hesapla: the
    // result is for 1.5 (562.50), not for the old 1.0 (250.00).
    void keys_and_a_click_arrive_in_order_data() {
        QTest::addColumn<int>("registry_delay_ms");
        QTest::newRow("the registry answers at once") << 0;
        QTest::newRow("the registry answers each key 0.3 s late") << 300;
    }
    void keys_and_a_click_arrive_in_order() {
        QFETCH(int, registry_delay_ms);
        QThread registry_thread;
        auto* registry = new SlowRegistry(registry_delay_ms);
        const auto stop_registry = qScopeGuard([&] {
            QDBusConnection::disconnectFromBus(QStringLiteral("registry"));
            registry->deleteLater();
            registry_thread.quit();
            registry_thread.wait();
        });
        // Registered before it moves to its thread: the connection keeps a watch on it.
        QDBusConnection registry_bus =
            QDBusConnection::connectToBus(accessibility_address_, QStringLiteral("registry"));
        QVERIFY(registry_bus.registerVirtualObject(QStringLiteral("/org/a11y/atspi/registry"), registry,
                                                   QDBusConnection::SubPath));
        QVERIFY(registry_bus.registerService(QStringLiteral("org.a11y.atspi.Registry")));
        registry->moveToThread(&registry_thread);
        registry_thread.start();
        QTemporaryDir folder;
        test::FakeBus bus(test::Does::Answers, test::Transport::Path, std::chrono::milliseconds(0),
                          folder.path(), accessibility_address_.toStdString());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromStdString(bus.address));
        env.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(PROGRAMS_DIR "/headloss"), {});
        QVERIFY(process.waitForStarted());
        const auto stop = qScopeGuard([&process] {
            process.kill();
            process.waitForFinished(5000);
        });
        const QString window = test::xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                                              QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                              QStringLiteral("headloss Hesab")},
                                             env)
                                   .section(u'\n', 0, 0);
        QVERIFY2(!window.isEmpty(), "no window");
        const QDBusConnection a11y =
            QDBusConnection::connectToBus(accessibility_address_, QStringLiteral("accessibility"));
        QString program;
        QTRY_VERIFY2_WITH_TIMEOUT(!(program = program_on(a11y, process.processId())).isEmpty(),
                                  "the program is not on the accessibility bus", 5000);
        QHash<QString, QString> objects;
        QTRY_VERIFY_WITH_TIMEOUT(
            (objects = objects_by_name(a11y, program)).contains(QStringLiteral("Su hızı (m/s)")), 5000);
        const QString result = objects.value(QStringLiteral("Sonuç: yerel basınç düşümü"));
        QVERIFY2(!result.isEmpty(), qPrintable(objects.keys().join(u'|')));
        test::xdotool_click(window, test::centre(headloss::kForm1, "Text1"), env);
        test::xdotool(
            {QStringLiteral("key"), QStringLiteral("End"), QStringLiteral("BackSpace"), QStringLiteral("5")},
            env);
        test::xdotool_click(window, test::centre(headloss::kForm1, "Command1"), env);
        const auto text_of = [&](const QString& path) {
            return accessible_text(a11y, program, path, "org.a11y.atspi.Text", "GetText", {0, -1});
        };
        QTRY_COMPARE_WITH_TIMEOUT(text_of(result), QStringLiteral("562.50"), 5000);
        QCOMPARE(text_of(objects.value(QStringLiteral("Su hızı (m/s)"))), QStringLiteral("1.5"));
        QVERIFY2(registry->keys >= 6,
                 qPrintable(QStringLiteral("the registry was handed %1 of the keys' 6 presses "
                                           "and releases")
                                .arg(registry->keys.load())));
    }
};

QTEST_GUILESS_MAIN(DesktopBusesTest)
#include "tst_desktop_buses.moc"
