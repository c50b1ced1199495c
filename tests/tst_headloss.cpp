// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// headloss driven as a user drives it: keys, typed texts, clicks, the error box.

#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "pressure_loss/form1.h"
#include "runtime/form_access.h"
#include "runtime/pictures.h"
#include "runtime/program.h"
#include "runtime/seams.h"
#include "tests/test_support.h"

// Drives the headloss form through its widgets and compares what the boxes show, then checks the
// picture reader that supplies its icons. A fresh form is started before each test and unloaded
// after it, so texts typed in one test do not reach the next. The control tests type into Text1
// and Text2, press Command1 and read Text4. An end hook, installed once for the whole run, counts
// program ends in a member that is reset with each form. The icon tests compare decoded images
// with Qt's reader, or feed in altered copies of one icon file.
class HeadlossTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests; a skip raised here passes over all of them.
    void initTestCase() {
        TEST_SKIP_ON_A_SMALL_SCREEN();
        rt::prepare_application();
        // The box would report that the program ended; here it only counts.
        end_hook_.emplace([this] { ++ended_; });
    }
    // The count is cleared before the form starts, so an end during start-up would count too. The
    // form must be shown and active, because the key tests send their keys to whichever widget has
    // the focus.
    void init() {
        ended_ = 0;
        form_ = &rt::start(headloss::kForm1);
        QVERIFY(test::show_and_activate(rt::widget_of(*form_)));
    }
    void cleanup() { rt::unload_all(); }

    // Proves that Command1 has the focus at start and that Text4 is empty until it is pressed. The
    // untouched inputs 1.0 and 5 then give 50 × 1.0² × 5 = 250.00.
    void enter_at_start_computes_the_initial_texts() {
        QCOMPARE(QApplication::focusWidget(), rt::control_of(*form_, "Command1"));
        QCOMPARE(rt::text_of(*form_, "Text4"), QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(rt::text_of(*form_, "Text4"), QStringLiteral("250.00"));
    }

    // The rows with plain numbers follow 50 × velocity² × coefficient, written with two decimals:
    // 3 and 0.75 give 50 × 9 × 0.75 = 337.50.
    void typed_inputs_data() {
        QTest::addColumn<QString>("velocity");
        QTest::addColumn<QString>("zeta");
        QTest::addColumn<QString>("expected");
        QTest::newRow("2 m/s, 0.5") << "2"
                                    << "0.5"
                                    << "100.00";
        QTest::newRow("0.1 m/s, 1") << "0.1"
                                    << "1"
                                    << "0.50";
        QTest::newRow("3 m/s, 0.75") << "3"
                                     << "0.75"
                                     << "337.50";
        // Squaring drops the sign: 50 × (-2)² × 0.5 = 100.00.
        QTest::newRow("negative velocity as its size") << "-2"
                                                       << "0.5"
                                                       << "100.00";
        QTest::newRow("empty velocity") << ""
                                        << "5"
                                        << "0.00";
        QTest::newRow("empty coefficient") << "2"
                                           << ""
                                           << "0.00";
        // Text that does not begin with a number counts as 0, as an empty box does, and raises no
        // error.
        QTest::newRow("text without a number") << "hız"
                                               << "5"
                                               << "0.00";
        QTest::newRow("leading blanks") << "   2"
                                        << "  0.5"
                                        << "100.00";
        QTest::newRow("text after the number") << "2 m/s"
                                               << "0.5 toplam"
                                               << "100.00";
        // Reading stops at the comma whatever the locale, so 2,5 counts as 2 and the result is 50
        // × 4 × 1 = 200.00, not the 312.50 that 2.5 would give.
        QTest::newRow("decimal comma ends the number") << "2,5"
                                                       << "1"
                                                       << "200.00";
        // Unlike the velocity, the coefficient is not squared, so its sign reaches the result.
        QTest::newRow("negative coefficient") << "2"
                                              << "-0.5"
                                              << "-100.00";
        // In floating point 0 × -5 is negative zero, which plain formatting would write as -0.00;
        // the row holds the text to 0.00.
        QTest::newRow("zero times negative is unsigned") << "0"
                                                         << "-5"
                                                         << "0.00";
        // 50 × 0.09 × 0.001 = 0.0045, under half a hundredth.
        QTest::newRow("small drop rounds to two decimals") << "0.3"
                                                           << "0.001"
                                                           << "0.00";
        // 50 × 0.01 × 0.01 = 0.005, exactly the halfway case, which must go up to 0.01 and not to
        // the even digit 0.00.
        QTest::newRow("half a hundredth rounds up") << "0.1"
                                                    << "0.01"
                                                    << "0.01";
        // 1e2 is read as 100, giving 50 × 10000; the result has neither an exponent nor digit
        // grouping.
        QTest::newRow("exponent") << "1e2"
                                  << "1"
                                  << "500000.00";
    }
    void typed_inputs() {
        QFETCH(QString, velocity);
        QFETCH(QString, zeta);
        QFETCH(QString, expected);
        type_into("Text1", velocity);
        type_into("Text2", zeta);
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        QCOMPARE(rt::text_of(*form_, "Text4"), expected);
        QCOMPARE(rt::text_of(*form_, "Text1"), velocity);  // the inputs stay as typed
        QCOMPARE(rt::text_of(*form_, "Text2"), zeta);
    }

    // Text4 can be typed into, but the calculation does not read it: the same initial inputs give
    // 250.00 again.
    void result_edited_by_hand_is_overwritten() {
        type_into("Text4", QStringLiteral("elle"));
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        QCOMPARE(rt::text_of(*form_, "Text4"), QStringLiteral("250.00"));
    }

    // 1e200 fits a double, but its square, 1e400, passes the limit of about 1.8e308. The second
    // row is the same value in plain digits; the third is already beyond the limit as typed.
    void overflow_is_reported_and_survived_data() {
        QTest::addColumn<QString>("velocity");
        QTest::newRow("1e200") << "1e200";
        QTest::newRow("1 and 200 zeros") << ("1" + QString(200, u'0'));
        QTest::newRow("too large to read") << "1e400";
    }
    void overflow_is_reported_and_survived() {
        QFETCH(QString, velocity);
        // Puts 250.00 in Text4 first, so that the later check can tell a result left alone from
        // one cleared or overwritten.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        type_into("Text1", velocity);
        // Has to exist before the click, since the error box appears during it and the count is
        // read straight afterwards.
        test::MessageBoxCloser closer;
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        QCOMPARE(closer.count(), 1);
        QVERIFY(closer.text().contains(QStringLiteral("Taşma")));
        QCOMPARE(rt::text_of(*form_, "Text4"), QStringLiteral("250.00"));
        QCOMPARE(rt::text_of(*form_, "Text1"), velocity);
        QCOMPARE(ended_, 0);
        // And it goes on computing.
        type_into("Text1", QStringLiteral("2"));
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        // Text2 still holds its initial 5, so the result is 50 × 2² × 5.
        QCOMPARE(rt::text_of(*form_, "Text4"), QStringLiteral("1000.00"));
    }

    void exit_button_ends_the_program() {
        // Ending hides the window but leaves the form object in place, which is why it can still
        // be asked for its visibility; cleanup unloads it.
        QTest::mouseClick(rt::control_of(*form_, "Command2"), Qt::LeftButton);
        QCOMPARE(ended_, 1);
        QVERIFY(!rt::widget_of(*form_)->isVisible());
    }

    void window_as_its_table() {
        QWidget* w = rt::widget_of(*form_);
        QCOMPARE(w->windowTitle(), QStringLiteral(" headloss Hesabı"));
        QCOMPARE(w->size(), QSize(326, 186));
        QCOMPARE(rt::text_of(*form_, "Label1"), QStringLiteral("Su hızı  (m/s)  :"));
        QCOMPARE(rt::text_of(*form_, "Label4"), QStringLiteral("Yerel basınç düşümü ( Z ) :"));
        QCOMPARE(rt::text_of(*form_, "Text1"), QStringLiteral("1.0"));
        QCOMPARE(rt::text_of(*form_, "Text2"), QStringLiteral("5"));
        auto* result = qobject_cast<QLineEdit*>(rt::control_of(*form_, "Text4"));
        // alignment() also carries vertical flags; the mask leaves just the horizontal part to
        // compare.
        QCOMPARE(result->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QVERIFY(result->font().bold());
        auto* velocity = qobject_cast<QLineEdit*>(rt::control_of(*form_, "Text1"));
        QCOMPARE(velocity->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // Every label fits its text on one line, to the left of its box.
        for (const char* name : {"Label1", "Label2", "Label4"}) {
            auto* label = qobject_cast<QLabel*>(rt::control_of(*form_, name));
            QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
            QVERIFY(label->geometry().left() < velocity->geometry().left());
        }
    }

    // Five Tab presses walk the six entries; the last repeats the first, which proves that the
    // order wraps round.
    void tab_order() {
        const char* order[] = {"Command1", "Command2", "Text1", "Text2", "Text4", "Command1"};
        QCOMPARE(QApplication::focusWidget(), rt::control_of(*form_, order[0]));
        for (int i = 1; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), rt::control_of(*form_, order[i]));
        }
    }

    void icons_at_both_sizes() {
        const QList<QSize> sizes = rt::widget_of(*form_)->windowIcon().availableSizes();
        QVERIFY2(sizes.contains(QSize(32, 32)) && sizes.contains(QSize(16, 16)),
                 qPrintable(QStringLiteral("%1 sizes").arg(sizes.size())));
        // The pictures sit above the captions: the tap's red handle and the door's colours.
        const QImage image = test::screen_image(rt::widget_of(*form_));
        const qreal ratio = rt::widget_of(*form_)->devicePixelRatioF();
        // Collects the distinct colours in a button's upper half, leaving out 4 pixels at the top
        // and sides to keep clear of the frame. Widget coordinates are multiplied by the device
        // pixel ratio because the screen image is sampled in device pixels: at ratio 2, point (10,
        // 6) is read at (20, 12).
        auto colours_in_upper_half = [&](const char* name) {
            const QRect r = rt::control_of(*form_, name)->geometry();
            QSet<QRgb> colours;
            for (int y = r.top() + 4; y < r.center().y(); ++y)
                for (int x = r.left() + 4; x < r.right() - 4; ++x)
                    colours.insert(test::rgb(image, (QPointF(x, y) * ratio).toPoint()));
            return colours;
        };
        const QSet<QRgb> tap = colours_in_upper_half("Command1");
        QVERIFY(tap.contains(0xFF0000u) && tap.contains(0x0000FFu));
        const QSet<QRgb> door = colours_in_upper_half("Command2");
        QVERIFY(door.contains(0x800000u) && door.contains(0x808000u));
    }

    // The icon files are read without Qt's image plugins; what comes out is what Qt's own
    // reader makes of them, image for image.
    void icon_files_read_as_qt_reads_them_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("images");
        QTest::newRow("tap, 32 and 16 pixels") << ":/headloss/tap.ico" << 2;
        QTest::newRow("door, 16 pixels") << ":/headloss/door.ico" << 1;
    }
    void icon_files_read_as_qt_reads_them() {
        QFETCH(QString, path);
        QFETCH(int, images);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::vector<QImage> ours = rt::icon_images(file.readAll());
        // Guards the loop below, which indexes the images up to this count.
        QCOMPARE(int(ours.size()), images);
        QImageReader qt(path, "ico");
        for (int i = 0; i < images; ++i) {
            // A new QImageReader already stands on the first image, so only later ones need a
            // jump.
            if (i > 0) QVERIFY(qt.jumpToNextImage());
            const QImage theirs = qt.read();
            QVERIFY2(!theirs.isNull(), qPrintable(qt.errorString()));
            // Premultiplied, every transparent pixel is 0 whatever colour a reader leaves in it.
            QCOMPARE(ours[std::size_t(i)].convertToFormat(QImage::Format_ARGB32_Premultiplied),
                     theirs.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
        // Of several images, the picture takes the size of the first in the file.
        QCOMPARE(rt::read_picture(path).size(), ours.front().size());
    }

    // Data this reader does not know is left to Qt's: damaged files never yield a half image.
    void unknown_icon_data_is_refused_data() {
        QTest::addColumn<QByteArray>("data");
        QFile file(QStringLiteral(":/headloss/door.ico"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray door = file.readAll();
        // Overwrites bytes in a fresh copy of the good file without changing its length, so each
        // row has one defect. The byte arrays are given explicit lengths because many contain zero
        // bytes, where a plain C string would end.
        auto with = [&](qsizetype at, QByteArray bytes) {
            return QByteArray(door).replace(at, bytes.size(), bytes);
        };
        constexpr qsizetype kImage = 6 + 16;  // the one image's header follows the directory
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("directory cut short") << door.left(kImage - 1);
        QTest::newRow("image cut short") << door.left(door.size() - 1);
        QTest::newRow("no images") << with(4, QByteArray("\0\0", 2));
        QTest::newRow("cursor file") << with(2, QByteArray("\2\0", 2));
        // Bytes 12 to 15 of the directory entry hold the image's offset, low byte first: ff ff 00
        // 00 is 65535.
        QTest::newRow("image beyond the file") << with(6 + 12, QByteArray("\xff\xff\0\0", 4));
        QTest::newRow("compressed image inside") << with(kImage, QByteArray("\x89PNG\r\n\x1a\n", 8));
        QTest::newRow("24 bits a pixel") << with(kImage + 14, QByteArray("\x18\0", 2));
        QTest::newRow("run-length compressed") << with(kImage + 16, QByteArray("\2\0\0\0", 4));
        // 0x11 is 17 colours, one more than four bits can index.
        QTest::newRow("more colours than bits") << with(kImage + 32, QByteArray("\x11\0\0\0", 4));
        QTest::newRow("zero width") << with(kImage + 4, QByteArray("\0\0\0\0", 4));
        // e0 ff ff ff, low byte first, is -32 as a signed 32-bit number.
        QTest::newRow("negative height") << with(kImage + 8, QByteArray("\xe0\xff\xff\xff", 4));
    }
    void unknown_icon_data_is_refused() {
        QFETCH(QByteArray, data);
        QVERIFY(rt::icon_images(data).empty());
    }

    // PNG keeps pixels exactly, so the picture read back must equal the one saved once both have
    // the same format. A missing file gives a null picture, even with a name ending in .ico.
    void other_pictures_go_through_qt() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QImage image(3, 2, QImage::Format_RGB32);
        image.fill(0x123456);
        const QString path = folder.filePath(QStringLiteral("picture.png"));
        QVERIFY(image.save(path));
        QCOMPARE(rt::read_picture(path).convertToFormat(QImage::Format_RGB32), image);
        QCOMPARE(rt::read_icon(path).availableSizes(), QList<QSize>{QSize(3, 2)});
        QVERIFY(rt::read_picture(folder.filePath(QStringLiteral("missing.ico"))).isNull());
    }

private:
    // The read-back proves that the box took the text unaltered, so a wrong result later cannot
    // come from the typing.
    void type_into(const char* name, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(rt::control_of(*form_, name));
        test::retype(edit, text);
        QCOMPARE(edit->text(), text);
    }

    // Set anew by init and not owned here; after cleanup it must not be used until the next init.
    rt::Form* form_ = nullptr;
    int ended_ = 0;
    // Optional, because the guard is made in initTestCase and not with the test object. Declared
    // last, it is destroyed first, while the counter its hook writes to still exists.
    std::optional<rt::seams::EndHookGuard> end_hook_;
};

// Makes the QApplication before the test object; the moc file is included after it because the
// Q_OBJECT class lives in this .cpp.
QTEST_MAIN(HeadlossTest)
#include "tst_headloss.moc"
