// The built programs started as a user starts them and driven from outside through the X
// server: real pointer clicks and key presses, and the process must end when asked to.

#include <QProcess>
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
        for (int again = 0; again < 3 && last.startsWith(QLatin1String("key")) &&
                            !process.waitForFinished(3000);
             ++again)
            run_xdotool({QStringLiteral("key"), last.section(u' ', 1)});
        // The animation takes its 24 seconds before the queued Kapat is handled.
        if (process.state() != QProcess::NotRunning)
            QVERIFY2(process.waitForFinished(40000), "the program did not end");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(OutsideTest)
#include "tst_outside.moc"
