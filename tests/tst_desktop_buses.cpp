// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// The built programs under session buses that misbehave (fake buses of the test's own), driven
// from outside on the X server: the window shows within a generous bound whatever the bus does,
// the program says in one line what the bus did, ends on its button, and leaves no process; a bus
// that answers, however late, gives the screen reader its accessibility bus (a dbus-daemon of the
// test's own), where the program is then found.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "pressure_loss/form1.h"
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
        for (const int delay : {200, 500, 1000})
            QTest::addRow("answers each reply %.1f s late: used, the reader finds the program",
                          delay / 1000.0)
                << Does::Answers << Transport::Path << delay << "@bus" << QString() << true;
    }
    // How long the window may take: 1.5 s however late a bus answers (its one greeting, then
    // nothing more of it before the window); Qt 6.8 also connects to the session bus as the
    // application object is made, and libdbus's connection waits for three replies. A bus that
    // does not answer is waited for up to the bound, and the bound is generous there.
    static qint64 window_bound_ms(test::Does does, int delay_ms) {
        if (does != test::Does::Answers) return 5000;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        return 1500 + 3 * qint64(delay_ms);
#else
        (void)delay_ms;
        return 1500;
#endif
    }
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
            !window.isEmpty() && shown_ms < window_bound_ms(does, delay_ms),
            qPrintable(
                QStringLiteral("the window did not show within %1 ms").arg(window_bound_ms(does, delay_ms))));
        QVERIFY2(reached == reader, reader ? "the screen reader does not find the program on its bus"
                                           : "the screen reader finds the program");
        QVERIFY2(ended, "the program did not end on its button within 5 s");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QStringList ours;
        for (const QString& said : QString::fromLocal8Bit(process.readAllStandardError()).split(u'\n'))
            if (said.startsWith(QStringLiteral("headloss: "))) ours << said.mid(10);
        QCOMPARE(ours, line.isEmpty() ? QStringList{} : QStringList{line});
        QVERIFY2(!sleeper_left(), "a process of the bus address outlived the program");
    }
};

QTEST_GUILESS_MAIN(DesktopBusesTest)
#include "tst_desktop_buses.moc"
