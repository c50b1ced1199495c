// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// The built programs under session buses that misbehave (fake buses of the test's own), driven
// from outside on the X server: the window shows within a generous bound whatever the bus does,
// the program says in one line what the bus did, ends on its button, and leaves no process.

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

bool sleeper_left() {
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), QStringLiteral("^/usr/bin/sleep 86399$")});
    pgrep.waitForFinished(5000);
    return !pgrep.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace

class DesktopBusesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TEST_SKIP_ON_A_SMALL_SCREEN(); }

    // @bus stands for the fake's address. The line is the one headloss says after its name.
    void the_window_comes_whatever_the_session_bus_does_data() {
        QTest::addColumn<test::Does>("does");
        QTest::addColumn<test::Transport>("transport");
        QTest::addColumn<int>("delay_ms");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("line");
        using test::Does;
        using test::Transport;
        const QString off =
            QStringLiteral(", program masaüstü veri yolu ve ekran okuyucu bağlantısı olmadan sürüyor.");
        QTest::newRow("silent") << Does::Silent << Transport::Path << 0 << "@bus"
                                << QStringLiteral("masaüstü veri yolu yanıt vermiyor") + off;
        QTest::newRow("floods without a line end")
            << Does::Floods << Transport::Path << 0 << "@bus"
            << QStringLiteral("masaüstü veri yolu D-Bus dışı bir yanıt verdi") + off;
        QTest::newRow("NUL bytes for its authentication")
            << Does::NulBytes << Transport::Path << 0 << "@bus"
            << QStringLiteral("masaüstü veri yolu D-Bus dışı bir yanıt verdi") + off;
        QTest::newRow("another user's, rejecting")
            << Does::AnswersAnotherUser << Transport::Path << 0 << "@bus"
            << QStringLiteral("masaüstü veri yolu bağlantıyı geri çevirdi") + off;
        QTest::newRow("silent on tcp, then a missing socket")
            << Does::Silent << Transport::Tcp << 0 << "@bus;unix:path=/nonexistent/bus"
            << QStringLiteral("masaüstü veri yolu yanıt vermiyor") + off;
        QTest::newRow("unixexec alone")
            << Does::Silent << Transport::Path << 0 << kUnixexec
            << QStringLiteral(
                   "masaüstü veri yolu adresi (\"%1\") program başlatmayı gerektiriyor ya da "
                   "desteklenmiyor")
                       .arg(QString::fromLatin1(kUnixexec)) +
                   off;
        // Escape codes in the address reach the terminal escaped.
        QTest::newRow("unixexec with escape codes in its path")
            << Does::Silent << Transport::Path << 0 << "unixexec:path=/x\x1b[31m\x07"
            << QStringLiteral(
                   "masaüstü veri yolu adresi (\"unixexec:path=/x\\x1b[31m\\x07\") program "
                   "başlatmayı gerektiriyor ya da desteklenmiyor") +
                   off;
        QTest::newRow("unixexec, then a bus that answers")
            << Does::Answers << Transport::Path << 0
            << QString::fromLatin1(kUnixexec) + QStringLiteral(";@bus")
            << QStringLiteral(
                   "masaüstü veri yolu adresinin \"%1\" girdisi kullanılmıyor: program başlatmayı "
                   "gerektiriyor ya da desteklenmiyor.")
                   .arg(QString::fromLatin1(kUnixexec));
        QTest::newRow("answers each reply 0.5 s late: used")
            << Does::Answers << Transport::Path << 500 << "@bus" << QString();
    }
    // How long the window may take: a bus that answers every reply late slows the questions Qt
    // asks of it before the window shows, as in any Qt program (3.0 s at 0.5 s a reply on Qt 6.4,
    // 5.0 s on 6.8, which asks the desktop portal too); every other bus leaves it at once.
    static qint64 window_bound_ms(test::Does does, int delay_ms) {
        return does == test::Does::Answers ? 5000 + 8 * qint64(delay_ms) : 5000;
    }
    void the_window_comes_whatever_the_session_bus_does() {
        QFETCH(test::Does, does);
        QFETCH(test::Transport, transport);
        QFETCH(int, delay_ms);
        QFETCH(QString, address);
        QFETCH(QString, line);
        QTemporaryDir folder;
        test::FakeBus bus(does, transport, std::chrono::milliseconds(delay_ms), folder.path());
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
        const QString window = test::xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                                              QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                              QStringLiteral("headloss Hesab")},
                                             env)
                                   .section(u'\n', 0, 0);
        const qint64 shown_ms = since.elapsed();
        if (!window.isEmpty()) {
            QTest::qWait(200);
            test::xdotool_click(window, test::centre(headloss::kForm1, "Command2"), env);
        }
        const bool ended = process.waitForFinished(5000);
        if (!ended) process.kill();
        process.waitForFinished(5000);
        qInfo("window after %lld ms", shown_ms);
        QVERIFY2(!window.isEmpty() && shown_ms < window_bound_ms(does, delay_ms),
                 qPrintable(QStringLiteral("the window did not show within %1 ms")
                                .arg(window_bound_ms(does, delay_ms))));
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
