// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// The user's settings judged before Qt starts, without a window: display settings that would
// break the window, values shown on standard error, and why the texts would lack their faces.

#include <fontconfig/fontconfig.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "runtime/fonts.h"
#include "runtime/desktop/shown_value.h"
#include "runtime/settings_check.h"

namespace {

// What a verdict's value is written as in the table: the value, or "<unset>".
QByteArray written(const std::optional<QByteArray>& value) { return value ? *value : QByteArray("<unset>"); }

}  // namespace

// Each slot ending in _data fills a table, and Qt Test runs the slot of the same name once per
// row. The first two tests compare exact results of a single call. The font test also changes the
// process's environment and fontconfig's loaded configuration, so it has to put both back before
// it compares anything.
class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    // Each value, what Qt is then given, and the lines said. QT_SCREEN_SCALE_FACTORS keeps the
    // factors that are fine, each on its screen.
    void display_settings_are_judged_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("given");  // "<unset>": the variable is unset
        QTest::addColumn<QStringList>("lines");
        const QString screen_bounds = QStringLiteral("(ekran ölçeği 0,5 ile 8 arasında bir sayı olmalı)");
        // The first argument brings its own joint, so one template serves both wordings: "=100"
        // for a value that is a single item, " içindeki 100" for one item of a list. The texts go
        // in with one arg() call, which replaces in a single pass, so a percent sign in a shown
        // value is not taken for a placeholder.
        const auto screen_line = [&](const char* shown, const char* outcome) {
            return QStringLiteral("QT_SCREEN_SCALE_FACTORS%1 kullanılamaz %2, %3.")
                .arg(QString::fromUtf8(shown), screen_bounds, QString::fromUtf8(outcome));
        };
        const char* screens = "QT_SCREEN_SCALE_FACTORS";
        QTest::newRow("screens: 2 kept")
            << QByteArray(screens) << QByteArray("2") << QByteArray("2") << QStringList{};
        // Both ends of the range are inclusive.
        QTest::newRow("screens: 0.5 and 8, the bounds, kept")
            << QByteArray(screens) << QByteArray("0.5;8") << QByteArray("0.5;8") << QStringList{};
        QTest::newRow("screens: 100 dropped")
            << QByteArray(screens) << QByteArray("100") << QByteArray("<unset>")
            << QStringList{screen_line("=100", "yok sayıldı")};
        QTest::newRow("screens: 0.01 dropped")
            << QByteArray(screens) << QByteArray("0.01") << QByteArray("<unset>")
            << QStringList{screen_line("=0.01", "yok sayıldı")};
        QTest::newRow("screens: garbage dropped")
            << QByteArray(screens) << QByteArray("abc") << QByteArray("<unset>")
            << QStringList{screen_line("=abc", "yok sayıldı")};
        // The lines are expected in the order of the items. nan compares false with either bound,
        // so a test for "too small or too large" alone would let it through.
        QTest::newRow("screens: -1, nan, inf, each named")
            << QByteArray(screens) << QByteArray("-1;nan;inf") << QByteArray("<unset>")
            << QStringList{screen_line(" içindeki -1", "yok sayıldı"),
                           screen_line(" içindeki nan", "yok sayıldı"),
                           screen_line(" içindeki inf", "yok sayıldı")};
        QTest::newRow("screens: a list, the last one wrong: the first kept")
            << QByteArray(screens) << QByteArray("2;100") << QByteArray("2")
            << QStringList{screen_line(" içindeki 100", "yok sayıldı")};
        // Factors without a name go by position. Dropping the 100 would leave "1.5;2" and move the
        // 2 to the second screen, so a 1 holds the place, and the line says so.
        QTest::newRow(
            "screens: a list, the middle one wrong: 1 in its place, the third stays on the third screen")
            << QByteArray(screens) << QByteArray("1.5;100;2") << QByteArray("1.5;1;2")
            << QStringList{screen_line(" içindeki 100", "o ekran için 1 alındı")};
        QTest::newRow("screens: garbage first: 1 in its place")
            << QByteArray(screens) << QByteArray("abc;2") << QByteArray("1;2")
            << QStringList{screen_line(" içindeki abc", "o ekran için 1 alındı")};
        // With no usable factor left there is no place to hold: the 100 is dropped too, although
        // an item follows it, and the variable is unset instead of becoming a list of ones.
        QTest::newRow("screens: a list of wrong ones only: dropped")
            << QByteArray(screens) << QByteArray("100;0.01") << QByteArray("<unset>")
            << QStringList{screen_line(" içindeki 100", "yok sayıldı"),
                           screen_line(" içindeki 0.01", "yok sayıldı")};
        QTest::newRow("screens: screen=value fine, kept")
            << QByteArray(screens) << QByteArray("HDMI-1=2;DP-1=1.25") << QByteArray("HDMI-1=2;DP-1=1.25")
            << QStringList{};
        // DP-1 is found by its name, not by its position, so the wrong entry before it can go
        // entirely.
        QTest::newRow("screens: screen=value wrong, the other screen kept")
            << QByteArray(screens) << QByteArray("HDMI-1=100;DP-1=2") << QByteArray("DP-1=2")
            << QStringList{screen_line(" içindeki HDMI-1=100", "yok sayıldı")};
        // Here the next item has no name and counts by position. The wrong entry therefore stays
        // as "HDMI-1=1", which keeps the 2 in second place.
        QTest::newRow("screens: screen=value wrong before a factor in order: its place kept")
            << QByteArray(screens) << QByteArray("HDMI-1=0.01;2") << QByteArray("HDMI-1=1;2")
            << QStringList{screen_line(" içindeki HDMI-1=0.01", "o ekran için 1 alındı")};
        // A single item is shown as the whole value, hence the "=" wording and two equals signs in
        // the line.
        QTest::newRow("screens: screen=value alone, wrong")
            << QByteArray(screens) << QByteArray("HDMI-1=100") << QByteArray("<unset>")
            << QStringList{screen_line("=HDMI-1=100", "yok sayıldı")};
        // An accepted value comes back byte for byte: the blanks and the empty item after the last
        // semicolon stay, and no line is said about them.
        QTest::newRow("screens: blanks around a factor, as Qt reads it")
            << QByteArray(screens) << QByteArray(" 2 ;1.5;") << QByteArray(" 2 ;1.5;") << QStringList{};
        QTest::newRow("screens: an escape sequence shown escaped")
            << QByteArray(screens) << QByteArray("2;\x1b[2J") << QByteArray("2")
            << QStringList{screen_line(" içindeki \\x1b[2J", "yok sayıldı")};
        const QString scale_bounds = QStringLiteral("(0,5 ile 8 arasında bir sayı olmalı)");
        QTest::newRow("scale: 2 kept")
            << QByteArray("QT_SCALE_FACTOR") << QByteArray("2") << QByteArray("2") << QStringList{};
        QTest::newRow("scale: 0 dropped")
            << QByteArray("QT_SCALE_FACTOR") << QByteArray("0") << QByteArray("<unset>")
            << QStringList{
                   QStringLiteral("QT_SCALE_FACTOR=0 kullanılamaz %1, yok sayıldı.").arg(scale_bounds)};
        // A semicolon does not split this variable: the value is judged and shown whole, and the 2
        // at its end does not rescue it.
        QTest::newRow("scale: an escape sequence shown escaped")
            << QByteArray("QT_SCALE_FACTOR") << QByteArray("\x1b]0;pwned\x07\x1b[31m2")
            << QByteArray("<unset>")
            << QStringList{QStringLiteral(
                               "QT_SCALE_FACTOR=\\x1b]0;pwned\\x07\\x1b[31m2 kullanılamaz %1, yok sayıldı.")
                               .arg(scale_bounds)};
        QTest::newRow("font resolution: 1 dropped")
            << QByteArray("QT_FONT_DPI") << QByteArray("1") << QByteArray("<unset>")
            << QStringList{QStringLiteral(
                   "QT_FONT_DPI=1 kullanılamaz (48 ile 768 arasında bir sayı olmalı), yok sayıldı.")};
        // The escape byte comes back raw, since the value is neither judged nor shown.
        QTest::newRow("another variable left alone")
            << QByteArray("QT_QPA_PLATFORM") << QByteArray("\x1b") << QByteArray("\x1b") << QStringList{};
    }
    void display_settings_are_judged() {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, given);
        QFETCH(QStringList, lines);
        const rt::SettingVerdict verdict = rt::judge_display_setting(variable.constData(), value);
        // Going through written() keeps an unset variable apart from one set to nothing: the first
        // reads "<unset>", the second is an empty array.
        QCOMPARE(written(verdict.value), given);
        QCOMPARE(verdict.lines, lines);
    }

    // What reaches the terminal of a value: nothing that steers it, nothing unbounded.
    void values_are_shown_escaped_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QByteArray("1.5") << QStringLiteral("1.5");
        QTest::newRow("Turkish letters as they are") << QByteArray("ağır şey") << QStringLiteral("ağır şey");
        // Tab and line end are escaped as well, so a shown value stays on one line. The hex digits
        // are lower case and two per byte, as in \x0a.
        QTest::newRow("escape, bell, tab, line end")
            << QByteArray("\x1b[31m\a\t\n") << QStringLiteral("\\x1b[31m\\x07\\x09\\x0a");
        QTest::newRow("delete") << QByteArray("a\x7f") << QStringLiteral("a\\x7f");
        // The literal is split because a hex escape takes in every hex digit after it, and the 2
        // would join \x9b. The two bytes decode to U+009B, a one-character form of ESC [, and the
        // code point is shown, not its bytes.
        QTest::newRow("C1 control, as UTF-8") << QByteArray(
                                                     "\xc2\x9b"
                                                     "2J")
                                              << QStringLiteral("\\x9b2J");
        QTest::newRow("right-to-left override") << QByteArray(
                                                       "\xe2\x80\xae"
                                                       "abc")
                                                << QStringLiteral("\\u202eabc");
        // Bytes that do not decode are shown one by one. 0xc0 0xaf is an overlong form of "/",
        // which must not be decoded to a slash.
        QTest::newRow("bytes that are not UTF-8")
            << QByteArray("\xff\xc0\xaf") << QStringLiteral("\\xff\\xc0\\xaf");
        // These bytes would decode to U+D800, which UTF-8 does not allow, so they count as three
        // invalid bytes.
        QTest::newRow("an encoded surrogate")
            << QByteArray("\xed\xa0\x80") << QStringLiteral("\\xed\\xa0\\x80");
        // 0xc3 announces a second byte that never comes.
        QTest::newRow("a cut sequence at the end") << QByteArray("1\xc3") << QStringLiteral("1\\xc3");
        // The input is the four characters \x1b after an a, not the escape byte. Doubling the
        // backslash keeps the two apart in the output.
        QTest::newRow("backslash") << QByteArray("a\\x1b") << QStringLiteral("a\\\\x1b");
        QTest::newRow("long, cut") << QByteArray(1000, 'a') << QString(60, u'a') + QStringLiteral("…");
        // The limit counts characters shown, not bytes read: 15 escapes of 4 characters make 60,
        // and the ellipsis comes on top.
        QTest::newRow("long escapes, cut")
            << QByteArray(1000, '\x1b') << QStringLiteral("\\x1b").repeated(15) + QStringLiteral("…");
    }
    void values_are_shown_escaped() {
        QFETCH(QByteArray, value);
        QFETCH(QString, shown);
        QCOMPARE(rt::shown_value(value), shown);
    }

    // The font line names what is at fault: the configuration the user chose, the system's
    // fonts, or the free faces' package. Each row loads the configuration its FONTCONFIG_FILE names.
    void the_font_line_names_its_cause_data() {
        QTest::addColumn<QString>("configuration");  // "<unset>", or the file's text
        QTest::addColumn<QStringList>("named");      // all in the line; empty: no line
        QTest::addColumn<QStringList>("not_named");
        const QStringList package{QStringLiteral("fonts-liberation2")};
        // This row depends on the machine: it passes where the system's own fonts give
        // font_trouble() nothing to report.
        QTest::newRow("the system's: no line") << "<unset>" << QStringList{} << QStringList{};
        // "<empty name>" is a marker for the test body, not file text: the variable is set, but to
        // an empty string, which differs from unset.
        QTest::newRow("an empty FONTCONFIG_FILE")
            << "<empty name>"
            << QStringList{QStringLiteral("hiçbir yazı yüzü bulunamadı"),
                           QStringLiteral("FONTCONFIG_FILE= ile seçilen"),
                           QStringLiteral("hiçbir yazı yüzü klasörü göstermiyor")}
            << package;
        // Just the end of the path is matched, because the temporary folder's name changes from
        // run to run.
        QTest::newRow("a configuration without a font folder")
            << "<fontconfig></fontconfig>"
            << QStringList{QStringLiteral("hiçbir yazı yüzü bulunamadı"),
                           QStringLiteral("fonts.conf ile seçilen"),
                           QStringLiteral("hiçbir yazı yüzü klasörü göstermiyor")}
            << package;
        QTest::newRow("a configuration whose folder is empty")
            << "<fontconfig><dir>@empty</dir></fontconfig>"
            << QStringList{QStringLiteral("hiçbir yazı yüzü bulunamadı"),
                           QStringLiteral("fonts.conf ile seçilen"),
                           QStringLiteral("gösterdiği 1 klasörde yazı yüzü yok")}
            << package;
        // The variable is set in this row too, but its configuration does yield faces, so the line
        // must blame the missing package and not the variable.
        QTest::newRow("fonts, but not the free faces")
            << "<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir></fontconfig>"
            << QStringList{QStringLiteral("Liberation Sans ve Liberation Serif yazı yüzü bulunamadı"),
                           QStringLiteral("fonts-liberation2")}
            << QStringList{QStringLiteral("FONTCONFIG_FILE")};
    }
    void the_font_line_names_its_cause() {
        QFETCH(QString, configuration);
        QFETCH(QStringList, named);
        QFETCH(QStringList, not_named);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("fonts.conf"));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("empty")));
        if (configuration == QLatin1String("<empty name>")) {
            qputenv("FONTCONFIG_FILE", "");
        } else if (configuration != QLatin1String("<unset>")) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("<?xml version=\"1.0\"?>\n");
            // With a cache folder of its own: fontconfig neither writes into the system's nor
            // trusts what is there for the folders named.
            const QString cache = QStringLiteral("<cachedir>%1</cachedir></fontconfig>")
                                      .arg(folder.filePath(QStringLiteral("cache")));
            // The closing tag doubles as the insertion point, so a row's text needs one:
            // "<fontconfig></fontconfig>" becomes
            // "<fontconfig><cachedir>…/cache</cachedir></fontconfig>". Without an encoding
            // declaration XML is read as UTF-8, hence toUtf8().
            out.write(QString(configuration)
                          .replace(QStringLiteral("@empty"), folder.filePath(QStringLiteral("empty")))
                          .replace(QStringLiteral("</fontconfig>"), cache)
                          .toUtf8());
            // Closing flushes the buffered text, so fontconfig finds the complete file when it
            // loads it.
            out.close();
            qputenv("FONTCONFIG_FILE", file.toLocal8Bit());
        }
        // The process's configuration as the program would read it at its start.
        QVERIFY(FcInitReinitialize());
        const QString line = rt::font_trouble();
        // The variable is cleared and the configuration reloaded before the comparisons, because a
        // failing one leaves the slot at once and the next row would start with this row's
        // configuration.
        qunsetenv("FONTCONFIG_FILE");
        QVERIFY(FcInitReinitialize());
        // With an empty list the loops below would accept whatever line came, so silence is
        // compared outright.
        if (named.isEmpty()) {
            QCOMPARE(line, QString());
            return;
        }
        for (const QString& part : named) QVERIFY2(line.contains(part), qPrintable(line));
        for (const QString& part : not_named) QVERIFY2(!line.contains(part), qPrintable(line));
    }

    void initTestCase() {
        if (!QFile::exists(QStringLiteral("/usr/share/fonts/truetype/dejavu")))
            qWarning("fonts-dejavu-core is not installed: the row with fonts but not the free faces fails");
        // The font test ends each row by unsetting FONTCONFIG_FILE, which restores the start only
        // if it was unset then. A skip in initTestCase skips the other tests of the class as well.
        if (qEnvironmentVariableIsSet("FONTCONFIG_FILE") || qEnvironmentVariableIsSet("FONTCONFIG_PATH"))
            QSKIP("fontconfig's configuration is chosen by the environment already");
    }
};

// No application object is made, so what the tests call has to work without one.
QTEST_APPLESS_MAIN(SettingsTest)
#include "tst_settings.moc"
