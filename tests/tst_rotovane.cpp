// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// rotovane as a user meets it: the main window, the animation followed picture by picture
// through the idle seam, and the help window.

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <cmath>
#include <optional>
#include <vector>

#include "animation/form1.h"
#include "animation/form2.h"
#include "runtime/form_access.h"
#include "runtime/pacing.h"
#include "runtime/program.h"
#include "runtime/seams.h"
#include "tests/test_support.h"

namespace {

// Expected turning centre in twips, with y growing downwards. The vane stays on the line x = kX0
// while the piston's centre circles this point: 515 twips to the right at 0 degrees (4515, 4000),
// 515 above at 90 degrees (4000, 3485).
constexpr double kX0 = 4000, kY0 = 4000;
// What a drawn circle's mean radius may be off by, in twips (a sixth of a pixel): less than the
// 5 twips between the still and the moving piston.
constexpr double kRadiusSlack = 2.5;

// Where the piston's and the vane's colours fall in a picture, in twips.
struct Ink {
    int blue = 0;
    double blue_x = 0, blue_y = 0;                      // centroid
    // The starting values are sentinels for min and max. With no blue at all they stay at 1e9 and
    // 0 and would pass a "min above, max below" test, so check the blue count before the radii.
    double blue_min_radius = 1e9, blue_max_radius = 0;  // from the expected centre
    double blue_radius = 0;                             // the mean, the circle's own
    // red_off_vane counts red more than 60 twips (4 pixels) to either side of kX0. A vane drawn at
    // the wrong x shows up here even when its height is right.
    int red = 0, red_off_vane = 0;
    double red_top = 1e9, red_bottom = 0;
    int black = 0;
};

// Classifies each device pixel by exact colour, so blended edge pixels count for nothing. The
// centre passed in affects only the blue radii; the centroid and the red and black figures do not
// depend on it.
Ink ink_of(const QImage& image, QWidget* window, double centre_x, double centre_y) {
    Ink ink;
    // The image is in device pixels and the geometry in twips. At 15 twips to a logical pixel and
    // a ratio of 1.5, one device pixel is 10 twips.
    const double twips_per_device_pixel = rt::kTwipsPerPixel / window->devicePixelRatioF();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The half pixel takes the pixel's centre, not its corner. Without it every position
            // would be biased by half a pixel, 7.5 twips at ratio 1, three times kRadiusSlack.
            const double tx = (x + 0.5) * twips_per_device_pixel, ty = (y + 0.5) * twips_per_device_pixel;
            // The buttons reach 153 by 89 pixels, which is 2295 by 1335 twips, so this corner
            // covers them. It has to be left out because Command2 is painted in the vane's pure
            // red and would be counted as vane.
            if (tx < 2400 && ty < 1400) continue;  // the buttons
            const QRgb c = test::rgb(image, QPoint(x, y));
            if (c == 0x0000FFu) {
                ++ink.blue;
                ink.blue_x += tx;
                ink.blue_y += ty;
                const double r = std::hypot(tx - centre_x, ty - centre_y);
                ink.blue_min_radius = std::min(ink.blue_min_radius, r);
                ink.blue_max_radius = std::max(ink.blue_max_radius, r);
                ink.blue_radius += r;
            } else if (c == 0xFF0000u) {
                ++ink.red;
                if (std::abs(tx - kX0) > 60) ++ink.red_off_vane;
                ink.red_top = std::min(ink.red_top, ty);
                ink.red_bottom = std::max(ink.red_bottom, ty);
            } else if (c == 0x000000u) {
                ++ink.black;
            }
        }
    // Turns the sums into means. Without blue pixels they stay 0, which avoids dividing by zero.
    if (ink.blue > 0) {
        ink.blue_x /= ink.blue;
        ink.blue_y /= ink.blue;
        ink.blue_radius /= ink.blue;
    }
    return ink;
}

}  // namespace

// Each test gets a freshly started form_ from init() and drives it with real clicks. Two hooks
// report back: end_hook_ counts program ends in ended_, and idle_hook_, set by the tests that run
// the animation, is called at each wait inside it. The animation runs to its end within the
// mouseClick that starts it, so intermediate pictures can only be seen from the idle hook.
// ink_of() then reduces a screenshot to numbers that are compared with rotovane::picture_at().
class RotovaneTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        TEST_SKIP_ON_A_SMALL_SCREEN();
        rt::prepare_application();
    }
    // Runs before each test function and again for each data row, so no row sees the window state
    // left by another. The counter is cleared and the end hook set before the program starts.
    void init() {
        ended_ = 0;
        end_hook_.emplace([this] { ++ended_; });
        form_ = &rt::start(rotovane::kForm1);
        QVERIFY(test::show_and_activate(rt::widget_of(*form_)));
    }
    void cleanup() {
        // The hooks go before the forms. The idle lambdas hold references to locals of the test
        // function, which has already returned here, so a wait during unloading would touch dead
        // variables; an end during unloading is not counted either.
        end_hook_.reset();
        idle_hook_.reset();
        rt::unload_all();
    }

    void starts_white_with_three_buttons_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("pixels");
        QTest::addColumn<uint>("colour");
        QTest::newRow("Çalış") << "Command1"
                               << "Çalış" << QRect(8, 8, 65, 33) << 0x80FF80u;
        QTest::newRow("Kapat") << "Command2"
                               << "Kapat" << QRect(88, 8, 65, 33) << 0xFF0000u;
        QTest::newRow("Yardım") << "Command3"
                                << "Yardım" << QRect(8, 56, 65, 33) << 0x00C0C0u;
    }
    void starts_white_with_three_buttons() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, pixels);
        QFETCH(uint, colour);
        QWidget* button = rt::control_of(*form_, name.toStdString());
        QCOMPARE(rt::text_of(*form_, name.toStdString()), caption);
        QCOMPARE(button->geometry(), pixels);
        QCOMPARE(button->font().pointSizeF(), 9.75);
        QVERIFY(button->font().bold());
        const QImage image = test::screen_image(rt::widget_of(*form_));
        const qreal ratio = rt::widget_of(*form_)->devicePixelRatioF();
        // Samples the face 6 pixels right and 5 down from the button's corner, inside the frame
        // and clear of the caption. For Command1 that is (14, 13), or device pixel (21, 20) at
        // ratio 1.5.
        QCOMPARE(test::rgb(image, (QPointF(pixels.topLeft() + QPoint(6, 5)) * ratio).toPoint()), colour);
    }

    void drawing_area_is_empty_and_white() {
        QWidget* w = rt::widget_of(*form_);
        QCOMPARE(w->windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(w->size(), QSize(443, 430));
        const QImage image = test::screen_image(w);
        // Starts below the buttons, at 1400 twips, and samples every third pixel both ways, which
        // is one in nine.
        for (int y = test::device(w, 0, 1400).y(); y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3) QCOMPARE(test::rgb(image, QPoint(x, y)), 0xFFFFFFu);
    }

    void run_button_has_the_focus_and_tab_follows_the_buttons() {
        // The focus widget is read anew for each key press, since the previous Tab has moved it.
        QCOMPARE(QApplication::focusWidget(), rt::control_of(*form_, "Command1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), rt::control_of(*form_, "Command2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), rt::control_of(*form_, "Command3"));
    }

    void close_button_ends_the_program() {
        QTest::mouseClick(rt::control_of(*form_, "Command2"), Qt::LeftButton);
        // The end hook only counts, so the test goes on after the program's end and can still look
        // at the window.
        QCOMPARE(ended_, 1);
        QVERIFY(!rt::widget_of(*form_)->isVisible());
    }

    // Reference positions in twips. The vane is 1400 long in each row, and its bottom rides close
    // to 1475 above the piston's centre: exactly at 0 degrees (4000 - 1475 = 2525), 0.19 lower at
    // 90 (2010.19 against 2010). Because of that difference the vane columns cannot be derived
    // from py.
    void picture_table_data() {
        QTest::addColumn<int>("theta");
        QTest::addColumn<double>("px");
        QTest::addColumn<double>("py");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("top");
        QTest::newRow("0") << 0 << 4515.00 << 4000.00 << 2525.00 << 1125.00;
        QTest::newRow("15") << 15 << 4497.45 << 3866.71 << 2391.72 << 991.72;
        QTest::newRow("90") << 90 << 4000.00 << 3485.00 << 2010.19 << 610.19;
        QTest::newRow("180") << 180 << 3485.00 << 4000.00 << 2525.15 << 1125.15;
        QTest::newRow("270") << 270 << 4000.00 << 4515.00 << 3040.14 << 1640.14;
    }
    void picture_table() {
        QFETCH(int, theta);
        QFETCH(double, px);
        QFETCH(double, py);
        QFETCH(double, bottom);
        QFETCH(double, top);
        const rotovane::Picture p = rotovane::picture_at(theta);
        // Rounds to the two decimals of the table; QCOMPARE's own tolerance for doubles is far
        // tighter. At 15 degrees 4000 - 515 * sin 15 is 3866.708, which becomes 3866.71.
        auto round2 = [](rt::Number n) { return std::round(n.value() * 100) / 100; };
        QCOMPARE(round2(p.piston_x), px);
        QCOMPARE(round2(p.piston_y), py);
        QCOMPARE(round2(p.vane_bottom), bottom);
        QCOMPARE(round2(p.vane_top), top);
    }

    // One click followed wait by wait: the still picture, then 240 moving ones. At every wait the
    // screen shows the piston and the vane where they belong and nothing of the picture before.
    void animation_picture_by_picture() {
        QWidget* w = rt::widget_of(*form_);
        std::vector<std::int64_t> waits;
        std::vector<Ink> inks;
        idle_hook_.emplace([&](std::int64_t steps) {
            // The index is taken before push_back, so the first wait is picture 0.
            const int picture = int(waits.size());
            waits.push_back(steps);
            // Picture 0 is the still one at angle 0, and picture 1 starts the motion at 0 again.
            // Picture 2 is at 15 degrees, 24 at 345, 25 back at 0, and 240 at 345, the end of the
            // tenth turn.
            const int theta = picture == 0 ? 0 : 15 * ((picture - 1) % 24);
            const rotovane::Picture p = rotovane::picture_at(theta);
            inks.push_back(ink_of(test::screen_image(w), w, p.piston_x.value(), p.piston_y.value()));
        });
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);

        // One still picture and ten turns of 24 make 241. A mismatch leaves the test here, so
        // front() below is not reached with an empty vector.
        QCOMPARE(waits.size(), std::size_t(241));
        QCOMPARE(waits.front(), std::int64_t(999777));
        for (std::size_t i = 1; i < waits.size(); ++i) QCOMPARE(waits[i], std::int64_t(2555555));

        const double pen = 3 * rt::kTwipsPerPixel;  // half a pen of 5 pixels and a pixel's slack, in twips
        for (std::size_t i = 0; i < inks.size(); ++i) {
            const Ink& ink = inks[i];
            const int theta = i == 0 ? 0 : int(15 * ((i - 1) % 24));
            const double radius = i == 0 ? 1470 : 1475;
            const rotovane::Picture p = rotovane::picture_at(theta);
            const QString where = QStringLiteral("picture %1, angle %2").arg(i).arg(theta);
            // Comes first because the radius limits below would also hold for a picture without
            // blue.
            QVERIFY2(ink.blue > 500, qPrintable(where));
            // Also catches remains of the piston from the previous angle: 15 degrees move the
            // centre by about 134 twips, so old ink would fall well outside the band of 45 twips
            // either side.
            QVERIFY2(ink.blue_min_radius > radius - pen && ink.blue_max_radius < radius + pen,
                     qPrintable(where));
            // The mean distance of the piston's pixels from its centre is its radius to a
            // fraction of a pixel: the still picture's 1470 twips and the moving 1475 apart.
            QVERIFY2(std::abs(ink.blue_radius - radius) < kRadiusSlack,
                     qPrintable(where + QStringLiteral(": radius %1").arg(ink.blue_radius)));
            // 30 twips are 2 pixels. A circle with a large piece missing would shift its centroid
            // even though the remaining pixels lie at the right radius.
            QVERIFY2(std::abs(ink.blue_x - p.piston_x.value()) < 30 &&
                         std::abs(ink.blue_y - p.piston_y.value()) < 30,
                     qPrintable(where));
            QVERIFY2(ink.red > 50 && ink.red_off_vane == 0, qPrintable(where));
            // An old vane lies on the same x as the new one, so it can only show by its ends. From
            // 0 to 15 degrees they rise by 133.28 twips, well beyond the 45 allowed.
            QVERIFY2(std::abs(ink.red_top - p.vane_top.value()) < pen &&
                         std::abs(ink.red_bottom - p.vane_bottom.value()) < pen,
                     qPrintable(where));
        }
        // Counter-clockwise on the screen: from the right, the piston first rises.
        QVERIFY(inks[2].blue_y < kY0 && inks[2].blue_x > kX0);  // 15 degrees
        // inks[i] holds angle 15 * (i - 1), so index 7 is 90 degrees and 13 is 180. The full
        // offset is 515 twips; 400 leaves room for drawing tolerance.
        QVERIFY(inks[7].blue_y < kY0 - 400);                    // 90 degrees: above the centre
        QVERIFY(inks[13].blue_x < kX0 - 400);                   // 180 degrees: left

        // The final still picture stays; erasures have cut into the cylinder, nothing redraws it.
        const Ink last = ink_of(test::screen_image(w), w, 4515, 4000);
        QVERIFY(last.blue_min_radius > 1470 - pen && last.blue_max_radius < 1470 + pen);
        QVERIFY2(std::abs(last.blue_radius - 1470) < kRadiusSlack,
                 qPrintable(QString::number(last.blue_radius)));
        QVERIFY(last.red > 50);
        QVERIFY(last.black < inks[0].black);

        // A second click draws the fixed parts whole again and runs it all anew.
        const int whole_cylinder = inks[0].black;
        // The hook is still installed and numbers pictures by waits.size(). Without clearing, the
        // second run would start at picture 241, and inks[0] would still be the first run's.
        waits.clear();
        inks.clear();
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        QCOMPARE(waits.size(), std::size_t(241));
        QCOMPARE(inks[0].black, whole_cylinder);
    }

    void fixed_parts_and_pens() {
        QWidget* w = rt::widget_of(*form_);
        QImage first;
        idle_hook_.emplace([&](std::int64_t) {
            // Keeps only the still picture at the first wait; later ones have erasures through the
            // fixed parts.
            if (first.isNull()) first = test::screen_image(w);
        });
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        const qreal ratio = w->devicePixelRatioF();
        // Counts matching device pixels in one row between x0 and x1, both included. They need not
        // be adjacent, so the range must hold just the one line being measured.
        auto run_along_x = [&](QRgb colour, double x0, double x1, double y) {
            int count = 0;
            for (int x = test::device(w, x0, y).x(); x <= test::device(w, x1, y).x(); ++x)
                count += test::rgb(first, QPoint(x, test::device(w, x0, y).y())) == colour;
            return count;
        };
        // The cylinder's left edge is 6 pixels wide, in the foreground colour (black).
        QCOMPARE(run_along_x(0x000000u, 1940 - 150, 1940 + 150, 4000), qRound(6 * ratio));
        // The housing's left edge: 5 pixels of green; inside it the white slot, and the vane.
        QCOMPARE(run_along_x(0x197D32u, 3910 - 150, 3960, 1000), qRound(5 * ratio));
        // At angle 0 the vane spans 1125 to 2525, so 1500 and 1940 are both on it.
        QCOMPARE(test::rgb(first, test::device(w, 4000, 1500)), 0xFF0000u);
        // The cylinder's top beside the housing, and the vane passing through the opened slot.
        QCOMPARE(test::rgb(first, test::device(w, 4000 + 200, 1940)), 0x000000u);
        QCOMPARE(test::rgb(first, test::device(w, 4000, 1940)), 0xFF0000u);
    }

    void help_window_is_one_instance() {
        QTest::mouseClick(rt::control_of(*form_, "Command3"), Qt::LeftButton);
        QVERIFY(rt::is_loaded(rotovane::kForm2));
        rt::Form& help = rt::form(rotovane::kForm2);
        QVERIFY(rt::widget_of(help)->isVisible());
        QTest::mouseClick(rt::control_of(*form_, "Command3"), Qt::LeftButton);
        int helps = 0;
        // Counts by object name over all top-level widgets, hidden ones included, so a second help
        // window could not go unnoticed behind the first.
        for (QWidget* top : QApplication::topLevelWidgets())
            helps += top->objectName() == QLatin1String("Form2");
        QCOMPARE(helps, 1);
        QCOMPARE(rt::widget_of(help)->windowTitle(), QStringLiteral("Yardım"));
        QCOMPARE(rt::widget_of(help)->size(), QSize(466, 271));
        // Hidden, then shown again: the same window.
        QWidget* before = rt::widget_of(help);
        // Command1 of the help window hides it and does not unload it, which is why the pointer in
        // before can still be used.
        QTest::mouseClick(rt::control_of(help, "Command1"), Qt::LeftButton);
        QVERIFY(!before->isVisible());
        QTest::mouseClick(rt::control_of(*form_, "Command3"), Qt::LeftButton);
        QCOMPARE(rt::widget_of(rt::form(rotovane::kForm2)), before);
        QVERIFY(before->isVisible());
    }

    void help_window_contents() {
        QTest::mouseClick(rt::control_of(*form_, "Command3"), Qt::LeftButton);
        rt::Form& help = rt::form(rotovane::kForm2);
        QVERIFY(test::show_and_activate(rt::widget_of(help)));
        auto* picture = qobject_cast<QLabel*>(rt::control_of(help, "Picture1"));
        QCOMPARE(picture->pixmap().size(), QSize(181, 238));
        auto* contact = qobject_cast<QPlainTextEdit*>(rt::control_of(help, "Text1"));
        QVERIFY(!contact->isEnabled());
        QVERIFY(contact->toPlainText().contains(QStringLiteral("@")));
        QVERIFY(contact->toPlainText().endsWith(QLatin1Char('\n')));
        // "Geri dön" has the focus; Tab never reaches the contact box, typing cannot change it.
        QCOMPARE(QApplication::focusWidget(), rt::control_of(help, "Command1"));
        // Tab is sent to whatever has the focus at that moment, and the box is ruled out after
        // each step, not just at the end.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != contact);
        }
        const QString text = contact->toPlainText();
        test::type_text(contact, QStringLiteral("değişti"));
        QCOMPARE(contact->toPlainText(), text);
    }

    // The disabled contact box is dimmed: its text in the system's grey, not its own blue.
    void disabled_contact_is_grey() {
        QTest::mouseClick(rt::control_of(*form_, "Command3"), Qt::LeftButton);
        rt::Form& help = rt::form(rotovane::kForm2);
        QVERIFY(test::show_and_activate(rt::widget_of(help)));
        QWidget* contact = rt::control_of(help, "Text1");
        const QImage image = test::screen_image(rt::widget_of(help));
        const QRect box = test::device_rect(rt::widget_of(help), contact->geometry())
                              .adjusted(3, 3, -3, -3);  // inside the frame
        int grey = 0, bluish = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = QColor::fromRgb(test::rgb(image, QPoint(x, y)));
                // Only the exact grey counts; blended glyph edges have other values, hence the low
                // demand of more than 10 pixels.
                grey += c.rgb() == QColor(0x6D, 0x6D, 0x6D).rgb() ? 1 : 0;
                // Bluish means blue exceeds red by more than 40. Grey 0x6D has equal channels and
                // fails this, while a pure blue (0 red, 255 blue) passes.
                bluish += c.blue() > c.red() + 40 ? 1 : 0;
            }
        QVERIFY2(grey > 10, qPrintable(QString::number(grey)));
        QCOMPARE(bluish, 0);
    }

    void going_back_after_an_animation_leaves_an_empty_window() {
        QWidget* w = rt::widget_of(*form_);
        // This test needs only the finished drawing, so the hook ignores the waits.
        idle_hook_.emplace([](std::int64_t) {});
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        // Proves there was something to lose; otherwise the white check below would also pass had
        // nothing been drawn.
        QVERIFY(ink_of(test::screen_image(w), w, 4515, 4000).blue > 0);
        QTest::mouseClick(rt::control_of(*form_, "Command3"), Qt::LeftButton);
        rt::Form& help = rt::form(rotovane::kForm2);
        QTest::mouseClick(rt::control_of(help, "Command1"), Qt::LeftButton);
        QVERIFY(!rt::widget_of(help)->isVisible());
        const QImage image = test::screen_image(w);
        // Every pixel is checked here, since a thin leftover line could slip between samples.
        for (int y = test::device(w, 0, 1400).y(); y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) QCOMPARE(test::rgb(image, QPoint(x, y)), 0xFFFFFFu);
        QVERIFY(rt::control_of(*form_, "Command1")->isVisible());
    }

    void close_with_the_help_window_open_ends_the_program() {
        QTest::mouseClick(rt::control_of(*form_, "Command3"), Qt::LeftButton);
        QTest::mouseClick(rt::control_of(*form_, "Command2"), Qt::LeftButton);
        // Exactly one end: taking the help window down along with the main one must not count as
        // another.
        QCOMPARE(ended_, 1);
        QVERIFY(!rt::widget_of(*form_)->isVisible());
        QVERIFY(!rt::widget_of(rt::form(rotovane::kForm2))->isVisible());
    }

    void close_box_ends_the_program_data() {
        QTest::addColumn<bool>("help_visible");
        QTest::newRow("help window loaded and hidden") << false;
        QTest::newRow("help window open") << true;
    }
    void close_box_ends_the_program() {
        QFETCH(bool, help_visible);
        QTest::mouseClick(rt::control_of(*form_, "Command3"), Qt::LeftButton);
        // The click has already loaded the help window, so hiding it gives the loaded but
        // invisible state, which must not keep the program from ending.
        if (!help_visible) rt::form(rotovane::kForm2).hide();
        rt::widget_of(*form_)->close();
        QCOMPARE(ended_, 1);
        QVERIFY(!rt::widget_of(rt::form(rotovane::kForm2))->isVisible());
    }

    void clicks_during_the_animation_wait_for_it() {
        int waits = 0;
        bool help_during = false;
        idle_hook_.emplace([&](std::int64_t) {
            // Queues the click once, from inside the second wait, while Command1's handler is
            // still running.
            if (++waits == 2) test::queue_click(rt::control_of(*form_, "Command3"));
            // The old value is kept by the or, so a help window seen at any wait stays recorded to
            // the end.
            help_during = help_during || rt::is_loaded(rotovane::kForm2);
        });
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        QCOMPARE(waits, 241);
        QVERIFY(!help_during);
        // The queued click is delivered only when events are processed again. QTRY_VERIFY does
        // that while it polls, so a plain QVERIFY would not do here.
        QTRY_VERIFY(rt::is_loaded(rotovane::kForm2));
    }

private:
    // Set anew by init() for each test; a pointer to the form rt::start() returned, not an owner.
    rt::Form* form_ = nullptr;
    int ended_ = 0;
    // Optional, so that a guard can be installed in the middle of a test with emplace() and
    // released at a chosen point with reset().
    std::optional<rt::seams::IdleHookGuard> idle_hook_;
    std::optional<rt::seams::EndHookGuard> end_hook_;
};

QTEST_MAIN(RotovaneTest)
#include "tst_rotovane.moc"
