// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// The greeting of a D-Bus daemon over its socket, which decides whether the programs let Qt
// connect to a bus: against a real daemon of the test's own, running and stopped.

#include <signal.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>

#include "runtime/desktop/bus_greeting.h"

Q_DECLARE_METATYPE(rt::Greeting)

namespace {

using Clock = std::chrono::steady_clock;

// The address's placeholders: @bus for the daemon's own address, @path for its socket's path
// with its first "/" escaped as %2f, @missing for a socket that is not there.
QString address_of(QString pattern, const QString& bus, const QString& missing) {
    const QString path = bus.section(QStringLiteral("path="), 1).section(u',', 0, 0);
    pattern.replace(QStringLiteral("@bus"), bus);
    pattern.replace(QStringLiteral("@path"), QStringLiteral("%2f") + path.mid(1));
    pattern.replace(QStringLiteral("@missing"), missing);
    return pattern;
}

}  // namespace

class BusesTest : public QObject {
    Q_OBJECT

private slots:
    void a_bus_daemon_is_greeted_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<rt::Greeting>("greeting");
        const auto answered = rt::Greeting::Answered;
        QTest::newRow("a daemon that runs") << "@bus" << false << answered;
        QTest::newRow("a stopped daemon") << "@bus" << true << rt::Greeting::Silent;
        QTest::newRow("its path escaped") << "unix:path=@path" << false << answered;
        QTest::newRow("after an entry that does not connect")
            << "unix:path=@missing;@bus" << false << answered;
        QTest::newRow("after an entry that does not connect, stopped")
            << "unix:path=@missing;@bus" << true << rt::Greeting::Silent;
        QTest::newRow("no socket there") << "unix:path=@missing" << false << rt::Greeting::Unreachable;
        QTest::newRow("an abstract name nobody listens on")
            << "unix:abstract=/hesap-araclari/nobody" << false << rt::Greeting::Unreachable;
        QTest::newRow("a broken escape") << "unix:path=%zz" << false << rt::Greeting::Unreachable;
        QTest::newRow("a tcp port nobody listens on")
            << "tcp:host=127.0.0.1,port=1" << false << rt::Greeting::Unreachable;
        QTest::newRow("an empty address") << "" << false << rt::Greeting::Unreachable;
    }
    void a_bus_daemon_is_greeted() {
        QFETCH(QString, address);
        QFETCH(bool, stopped);
        QFETCH(rt::Greeting, greeting);
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            QSKIP("dbus-daemon is not installed");
        QTemporaryDir folder;
        QProcess daemon;
        daemon.start(
            QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
             QStringLiteral("--address=unix:path=") + folder.filePath(QStringLiteral("bus"))});
        QVERIFY(daemon.waitForReadyRead(10000));
        const QString bus = QString::fromLatin1(daemon.readLine()).trimmed();
        if (stopped) ::kill(pid_t(daemon.processId()), SIGSTOP);
        const auto before = Clock::now();
        const rt::Greeting got =
            rt::greet_bus(address_of(address, bus, folder.filePath(QStringLiteral("missing"))).toStdString(),
                          before + std::chrono::milliseconds(400))
                .greeting;
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - before);
        if (stopped) ::kill(pid_t(daemon.processId()), SIGCONT);
        daemon.kill();
        daemon.waitForFinished(5000);
        QCOMPARE(got, greeting);
        // Never much past its deadline, whatever the daemon does.
        QVERIFY2(took.count() < 2000, qPrintable(QString::number(took.count())));
    }
};

QTEST_GUILESS_MAIN(BusesTest)
#include "tst_buses.moc"
