// The built programs started as a user starts them and driven from outside through the X
// server: real pointer clicks and key presses, and the process must end when asked to.

#include <sys/resource.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString run_xdotool(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    xdotool.waitForFinished(10000);
    return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
}

struct Started {
    QString window;
    QPoint origin;
};

}  // namespace

class OutsideTest : public QObject {
    Q_OBJECT

private slots:
    void programs_start_and_end_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("actions");  // "click x y" in pixels, or "key name"
        QTest::newRow("rotovane: Kapat") << "rotovane"
                                         << "^Form1$" << QStringList{"click 120 24"};
        QTest::newRow("rotovane: animation, then Kapat clicked during it")
            << "rotovane"
            << "^Form1$" << QStringList{"click 40 24", "click 120 24"};
        QTest::newRow("rotovane: help, then Kapat")
            << "rotovane"
            << "^Form1$" << QStringList{"click 40 72", "click 120 24"};
        QTest::newRow("headloss: Enter, then Çık")
            << "headloss"
            << "headloss Hesab" << QStringList{"key Return", "click 228 136"};
        QTest::newRow("Vedovez: a draw, then Çık")
            << "Vedovez"
            << "SAYISAL LOTO" << QStringList{"click 152 216", "click 248 216"};
        QTest::newRow("fourops: Alt+Ç") << "fourops"
                                        << "^Form1$" << QStringList{"key alt+Ccedilla"};
    }
    void programs_start_and_end() {
        QFETCH(QString, program);
        QFETCH(QString, title);
        QFETCH(QStringList, actions);
        QProcess process;
        process.start(QStringLiteral(PROGRAMS_DIR "/") + program, {});
        QVERIFY(process.waitForStarted());
        const QString window =
            run_xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--name"), title});
        QVERIFY2(!window.isEmpty(), "no window");
        QTest::qWait(300);
        // With no window manager the keyboard follows the pointer: put it on the window.
        run_xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("100")});
        for (const QString& action : actions) {
            const QStringList words = action.split(u' ');
            if (words[0] == QLatin1String("click"))
                run_xdotool({QStringLiteral("mousemove"), words[1], words[2], QStringLiteral("click"),
                             QStringLiteral("1")});
            else
                run_xdotool({QStringLiteral("key"), words[1]});
            QTest::qWait(200);
        }
        // xdotool types a key missing from the X server's keymap (Ç) by remapping a spare key
        // for a moment; a slow program (the sanitized build) can read the keymap back after
        // the mapping is undone and miss the key. A user would press it again: so do we.
        const QString& last = actions.last();
        for (int again = 0;
             again < 3 && last.startsWith(QLatin1String("key")) && !process.waitForFinished(3000); ++again)
            run_xdotool({QStringLiteral("key"), last.section(u' ', 1)});
        // The animation takes its 24 seconds before the queued Kapat is handled.
        if (process.state() != QProcess::NotRunning)
            QVERIFY2(process.waitForFinished(40000), "the program did not end");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }

    // Without a usable display a program says so in a line of Turkish, then Qt's reason, and
    // ends with status 1: no abort, no core file, no advice to reinstall.
    void a_program_that_cannot_start_says_so_data() {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("platform");
        QTest::newRow("no X server at the display") << ":999"
                                                    << "xcb";
        QTest::newRow("no such platform plugin") << qEnvironmentVariable("DISPLAY") << "yok";
    }
    void a_program_that_cannot_start_says_so() {
        QFETCH(QString, display);
        QFETCH(QString, platform);
        QTemporaryDir folder;
        QProcess process;
        process.setWorkingDirectory(folder.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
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
        QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    // The X server goes away in the middle of the animation: the program ends at once, status 1.
    void a_lost_display_ends_the_program() {
        QProcess server;
        server.start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                      QStringLiteral("0"), QStringLiteral("800x600x24"), QStringLiteral("-nolisten"),
                      QStringLiteral("tcp")});
        QVERIFY(server.waitForReadyRead(10000));
        const QString display = u':' + QString::fromLatin1(server.readLine()).trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(PROGRAMS_DIR "/rotovane"), {});
        QVERIFY(program.waitForStarted());
        auto on_server = [&](const QStringList& arguments) {
            QProcess xdotool;
            xdotool.setProcessEnvironment(env);
            xdotool.start(QStringLiteral("xdotool"), arguments);
            xdotool.waitForFinished(10000);
            return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
        };
        QVERIFY(
            !on_server({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--name"), QStringLiteral("^Form1$")})
                 .isEmpty());
        QTest::qWait(300);
        on_server({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("24"),
                   QStringLiteral("click"), QStringLiteral("1")});
        QTest::qWait(1500);  // well inside the animation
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
};

QTEST_GUILESS_MAIN(OutsideTest)
#include "tst_outside.moc"
