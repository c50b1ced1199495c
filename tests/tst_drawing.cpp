// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// Run-time drawing as the screen shows it: inside a handler, at each wait, the real pixels hold
// what was drawn; drawing again in white erases exactly; Refresh and Cls clear; Print places
// text at its tab columns; clicks made during a handler's waits run after it returns; the
// controls below the drawing keep their pixels, also when one of them changes under it.

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QTest>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "runtime/form_access.h"
#include "runtime/pacing.h"
#include "runtime/program.h"
#include "runtime/seams.h"
#include "tests/test_support.h"

namespace {

constexpr rt::Color kWhite = rt::rgb(255, 255, 255);
constexpr rt::Color kBlue = rt::rgb(0, 0, 255);
constexpr rt::Color kRed = rt::rgb(255, 0, 0);
constexpr rt::Color kGreen = rt::rgb(0, 128, 0);

std::vector<QString> events;

void draw_and_erase(rt::Form& form) {
    form.set_draw_width(5);
    form.circle(3000, 1800, 900, kBlue);
    rt::idle_count(1000);
    form.circle(3000, 1800, 900, kWhite);
    rt::idle_count(1000);
    form.line(600, 700, 5400, 700, kRed);
    form.line(600, 3000, 1500, 3300, kGreen, rt::LineKind::Box);
    rt::idle_count(1000);
}

void slow(rt::Form&) {
    events.push_back(QStringLiteral("slow starts"));
    for (int i = 0; i < 3; ++i) rt::idle_count(rt::kStepsPerTenthSecond);
    events.push_back(QStringLiteral("slow ends"));
}

void record(rt::Form&) { events.push_back(QStringLiteral("record")); }

void print_line(rt::Form& form) {
    form.set_font_size(11);
    form.set_font_bold(true);
    form.set_fore_color(rt::rgb(0, 0, 0));
    form.set_current_y(1200);
    form.print({rt::tab(4), rt::Number(7), rt::tab(12), rt::Number(12)});
}

void draw_then_clear(rt::Form& form) {
    form.set_current_x(3000);
    form.print({QStringLiteral("silinecek")});
    form.circle(3000, 1800, 600, kRed);
    rt::idle_count(1000);
    form.cls();
    rt::idle_count(1000);
}

// clang-format off
constexpr rt::Control kControls[] = {
    {.name = "Command1", .kind = rt::Kind::CommandButton, .text = "Çiz", .left = 120, .top = 120,
     .width = 975, .height = 375, .on_click = draw_and_erase},
    {.name = "Command2", .kind = rt::Kind::CommandButton, .text = "Yavaş", .left = 1200,
     .top = 120, .width = 975, .height = 375, .on_click = slow},
    {.name = "Command3", .kind = rt::Kind::CommandButton, .text = "Kaydet", .left = 2280,
     .top = 120, .width = 975, .height = 375, .on_click = record},
    {.name = "Command4", .kind = rt::Kind::CommandButton, .text = "Yaz", .left = 3360,
     .top = 120, .width = 975, .height = 375, .on_click = print_line},
    {.name = "Command5", .kind = rt::Kind::CommandButton, .text = "Sil", .left = 4440,
     .top = 120, .width = 975, .height = 375, .on_click = draw_then_clear},
};
// clang-format on
constexpr std::string_view kTabOrder[] = {"Command1", "Command2", "Command3", "Command4", "Command5"};
// clang-format off
constexpr rt::Window kCanvas{.name = "Canvas", .caption = "Çizim", .width = 6000, .height = 4500,
                             .back_color = rt::Color{0x00FFFFFF}, .controls = kControls,
                             .tab_order = kTabOrder};
// clang-format on

// A window with a label and a shape below its drawing.
constexpr QRect kFigures[] = {{4500, 3300, 1000, 1000}, {1650, 500, 300, 700}};  // twips, with the pen
void draw_over_label(rt::Form& form) {
    form.set_draw_width(5);
    form.circle(5000, 3800, 300, kBlue);
    form.line(1800, 650, 1800, 1100, kRed);  // across the label
}
void relabel(rt::Form& form) { rt::set_text_of(form, "Label1", QStringLiteral("yepyeni yazı, uzun")); }
void clear(rt::Form& form) { form.cls(); }
// clang-format off
constexpr rt::Control kLayeredControls[] = {
    {.name = "Label1", .kind = rt::Kind::Label, .text = "eski yazı", .left = 600, .top = 720,
     .width = 2400, .height = 300, .back_color = rt::Color{0x0080FFFF}},
    {.name = "Shape1", .kind = rt::Kind::Shape, .left = 3600, .top = 1200, .width = 900, .height = 900,
     .shape = rt::ShapeKind::Circle, .fill_color = rt::Color{0x00FF8000}},
    {.name = "Command1", .kind = rt::Kind::CommandButton, .text = "Çiz", .left = 120, .top = 120,
     .width = 975, .height = 375, .on_click = draw_over_label},
    {.name = "Command2", .kind = rt::Kind::CommandButton, .text = "Yaz", .left = 1200, .top = 120,
     .width = 975, .height = 375, .on_click = relabel},
    {.name = "Command3", .kind = rt::Kind::CommandButton, .text = "Sil", .left = 2280, .top = 120,
     .width = 975, .height = 375, .on_click = clear},
};
// clang-format on
constexpr std::string_view kLayeredTabOrder[] = {"Command1", "Command2", "Command3"};
// clang-format off
constexpr rt::Window kLayered{.name = "Layered", .caption = "Katmanlar", .width = 6000, .height = 4500,
                              .back_color = rt::Color{0x00E0F0FF}, .controls = kLayeredControls,
                              .tab_order = kLayeredTabOrder};
// clang-format on

// Pixels below the buttons that differ between two grabs, outside the figures' reach.
int differing_beside_figures(const QImage& a, const QImage& b, QWidget* window) {
    QRegion figures(QRect(QPoint(0, 0), test::device(window, 6000, 600)));
    for (const QRect& f : kFigures) {
        const QPoint from = test::device(window, f.left(), f.top()),
                     to = test::device(window, f.right(), f.bottom());
        figures += QRect(from, to);
    }
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count +=
                !figures.contains(QPoint(x, y)) && test::rgb(a, QPoint(x, y)) != test::rgb(b, QPoint(x, y));
    return count;
}

// Pixels of the area below the buttons that are not white.
int ink(const QImage& image, QWidget* window) {
    int count = 0;
    const int top = test::device(window, 0, 600).y();
    for (int y = top; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += test::rgb(image, QPoint(x, y)) != 0xFFFFFFu;
    return count;
}

// Where a printed text is expected: after the texts named, at a number of tab columns (of
// average characters), on a line counted from the first.
struct Place {
    const char* text;
    std::vector<const char*> after;
    int line = 0;
    int columns = 0;
};

}  // namespace

using Action = std::function<void(rt::Form&)>;
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(QList<Place>)

class DrawingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        TEST_SKIP_ON_A_SMALL_SCREEN();
        rt::prepare_application();
    }

    void init() {
        events.clear();
        grabs_.clear();
        form_ = &rt::form(kCanvas);
        QVERIFY(test::show_and_activate(rt::widget_of(*form_)));
        idle_hook_.emplace(
            [this](std::int64_t) { grabs_.push_back(test::screen_image(rt::widget_of(*form_))); });
    }
    void cleanup() {
        idle_hook_.reset();
        rt::unload_all();
    }

    void drawing_is_on_screen_at_each_wait_and_erases_exactly() {
        QWidget* w = rt::widget_of(*form_);
        QCOMPARE(ink(test::screen_image(w), w), 0);
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        QCOMPARE(grabs_.size(), std::size_t(3));

        // First wait: the blue circle, radius 900 twips = 60 pixels, around (200, 120).
        const QImage& drawn = grabs_[0];
        QCOMPARE(test::rgb(drawn, test::device(w, 3000 + 900, 1800)), 0x0000FFu);
        QCOMPARE(test::rgb(drawn, test::device(w, 3000, 1800 - 900)), 0x0000FFu);
        QCOMPARE(test::rgb(drawn, test::device(w, 3000, 1800)), 0xFFFFFFu);
        QVERIFY(ink(drawn, w) > 300);
        // Second wait: drawn again in white, nothing of it is left.
        QCOMPARE(ink(grabs_[1], w), 0);
        // Third wait: a segment at y 700 with a pen of 5 pixels, and a box.
        const QImage& lines = grabs_[2];
        const QPoint middle = test::device(w, 3000, 700);
        int thickness = 0;
        for (int dy = -8; dy <= 8; ++dy) thickness += test::rgb(lines, middle + QPoint(0, dy)) == 0xFF0000u;
        QCOMPARE(thickness, qRound(5 * w->devicePixelRatioF()));
        QCOMPARE(test::rgb(lines, test::device(w, 1500, 3150)), 0x008000u);
        QCOMPARE(test::rgb(lines, test::device(w, 1050, 3150)), 0xFFFFFFu);

        // The drawing stays after the handler, until Refresh.
        QVERIFY(ink(test::screen_image(w), w) > 0);
        form_->refresh();
        QCOMPARE(ink(test::screen_image(w), w), 0);
    }

    void cls_clears_text_and_figures() {
        QWidget* w = rt::widget_of(*form_);
        QTest::mouseClick(rt::control_of(*form_, "Command5"), Qt::LeftButton);
        QCOMPARE(grabs_.size(), std::size_t(2));
        QVERIFY(ink(grabs_[0], w) > 0);
        QCOMPARE(ink(grabs_[1], w), 0);
        QCOMPARE(form_->current_x(), 0.0);
        QCOMPARE(form_->current_y(), 0.0);
        // The controls stay.
        QVERIFY(rt::control_of(*form_, "Command5")->isVisible());
    }

    void print_writes_at_tab_columns() {
        QWidget* w = rt::widget_of(*form_);
        QTest::mouseClick(rt::control_of(*form_, "Command4"), Qt::LeftButton);
        QFont font = rt::widget_of(*form_)->font();
        font.setPointSizeF(11);
        font.setBold(true);
        const QFontMetricsF fm(font);
        const QImage image = test::screen_image(w);
        const qreal ratio = w->devicePixelRatioF();

        // Ink of the line: its top is at CurrentY (1200 twips = 80 px), below it by no more
        // than the font's ascent.
        const int top = qRound(80 * ratio), bottom = qRound((80 + fm.height()) * ratio);
        auto first_ink_from = [&](int from) {
            for (int x = from; x < image.width(); ++x)
                for (int y = top; y < bottom; ++y)
                    if (test::rgb(image, QPoint(x, y)) != 0xFFFFFFu) return x;
            return -1;
        };
        // Nothing lies above the line's top, between the buttons and CurrentY.
        for (int y = test::device(w, 0, 600).y(); y < top; ++y)
            for (int x = 0; x < image.width(); ++x) QCOMPARE(test::rgb(image, QPoint(x, y)), 0xFFFFFFu);
        // Column 4 begins three average characters from the left edge; the number begins
        // after its sign place.
        // Columns are the width of an average character: between the narrowest and widest letters.
        const double column = form_->column_width() / rt::kTwipsPerPixel;
        QVERIFY(column > fm.horizontalAdvance(QLatin1Char('i')) &&
                column < fm.horizontalAdvance(QLatin1Char('m')));
        const double column4 = (3 * column + fm.horizontalAdvance(QLatin1Char(' '))) * ratio;
        const int seven = first_ink_from(0);
        QVERIFY2(seven >= qFloor(column4) && seven <= column4 + 3 * ratio,
                 qPrintable(QStringLiteral("%1 vs %2").arg(seven).arg(column4)));
        const double column12 = (11 * column + fm.horizontalAdvance(QLatin1Char(' '))) * ratio;
        const int twelve =
            first_ink_from(qCeil(column4 + fm.horizontalAdvance(QStringLiteral("7 ")) * ratio));
        QVERIFY2(twelve >= qFloor(column12) && twelve <= column12 + 3 * ratio,
                 qPrintable(QStringLiteral("%1 vs %2").arg(twelve).arg(column12)));
        // After the last item the position is at the start of the next line.
        QCOMPARE(form_->current_x(), 0.0);
        QCOMPARE(form_->current_y(), 1200 + fm.height() * rt::kTwipsPerPixel);
    }

    // Where Print puts each text of a line, in twips (as the observer is told): one after the
    // other, CurrentX advanced by each text's width; at a tab's column; on the next line when
    // the column lies left of where the line has come to.
    void print_places_each_text_data() {
        QTest::addColumn<Action>("print");
        QTest::addColumn<QList<Place>>("places");  // x in average characters or text widths
        QTest::newRow("two texts, one after the other") << Action([](rt::Form& f) {
            f.print({QStringLiteral("dört"), QStringLiteral("yedi")});
        }) << QList<Place>{{"dört", {}, 0}, {"yedi", {"dört"}, 0}};
        QTest::newRow("a number, then a text after it") << Action([](rt::Form& f) {
            f.print({rt::Number(7), QStringLiteral("m")});
        }) << QList<Place>{{" 7 ", {}, 0}, {"m", {" 7 "}, 0}};
        QTest::newRow("a tab to the right of the text") << Action([](rt::Form& f) {
            f.print({QStringLiteral("ab"), rt::tab(10), QStringLiteral("c")});
        }) << QList<Place>{{"ab", {}, 0}, {"c", {}, 0, 9}};
        QTest::newRow("a tab back starts a new line") << Action([](rt::Form& f) {
            f.print({QStringLiteral("uzun bir satır yazısı"), rt::tab(3), QStringLiteral("c")});
        }) << QList<Place>{{"uzun bir satır yazısı", {}, 0}, {"c", {}, 1, 2}};
        QTest::newRow("a tab to the column reached stays on the line") << Action([](rt::Form& f) {
            f.print({rt::tab(5), rt::tab(5), QStringLiteral("y")});
        }) << QList<Place>{{"y", {}, 0, 4}};
    }
    void print_places_each_text() {
        QFETCH(Action, print);
        QFETCH(QList<Place>, places);
        struct Seen {
            QString text;
            double x, y;
        };
        std::vector<Seen> seen;
        const rt::seams::PrintObserverGuard observer(
            [&](const rt::Form&, const QString& text, double x, double y) {
                seen.push_back({text, x, y});
            });
        form_->set_current_y(900);
        print(*form_);
        QFont font = rt::widget_of(*form_)->font();
        const QFontMetricsF fm(font);
        const double line = fm.height() * rt::kTwipsPerPixel, column = form_->column_width();
        QCOMPARE(int(seen.size()), int(places.size()));
        for (qsizetype i = 0; i < places.size(); ++i) {
            const Place& place = places[i];
            double x = place.columns * column;
            for (const char* before : place.after)
                x += fm.horizontalAdvance(QString::fromUtf8(before)) * rt::kTwipsPerPixel;
            const QString where = QStringLiteral("%1 at %2, %3; expected %4, %5")
                                      .arg(seen[i].text)
                                      .arg(seen[i].x)
                                      .arg(seen[i].y)
                                      .arg(x)
                                      .arg(900 + place.line * line);
            QCOMPARE(seen[i].text, QString::fromUtf8(place.text));
            // Within a pixel: the form measures in the surface's own metrics.
            QVERIFY2(std::abs(seen[i].x - x) < rt::kTwipsPerPixel, qPrintable(where));
            QVERIFY2(std::abs(seen[i].y - (900 + place.line * line)) < rt::kTwipsPerPixel, qPrintable(where));
        }
    }

    void clicks_during_waits_run_after_the_handler() {
        idle_hook_.emplace([this](std::int64_t) {
            events.push_back(QStringLiteral("wait"));
            if (events.size() == 2) test::queue_click(rt::control_of(*form_, "Command3"));
        });
        QTest::mouseClick(rt::control_of(*form_, "Command2"), Qt::LeftButton);
        const std::vector<QString> during = {QStringLiteral("slow starts"), QStringLiteral("wait"),
                                             QStringLiteral("wait"), QStringLiteral("wait"),
                                             QStringLiteral("slow ends")};
        QCOMPARE(events, during);
        QTRY_COMPARE(events.size(), std::size_t(6));
        QCOMPARE(events.back(), QStringLiteral("record"));
    }

    void a_handler_cut_short_stops_quietly() {
        idle_hook_.emplace([](std::int64_t) { return rt::seams::AfterWait::CutShort; });
        test::MessageBoxCloser closer;
        QTest::mouseClick(rt::control_of(*form_, "Command2"), Qt::LeftButton);
        QCOMPARE(events, std::vector<QString>{QStringLiteral("slow starts")});
        QTest::mouseClick(rt::control_of(*form_, "Command3"), Qt::LeftButton);
        QCOMPARE(events.back(), QStringLiteral("record"));
        QCOMPARE(closer.count(), 0);
    }

    void controls_below_the_drawing_keep_their_pixels() {
        rt::unload_all();
        rt::Form& form = rt::form(kLayered);
        QWidget* w = rt::widget_of(form);
        QVERIFY(test::show_and_activate(w));
        const QImage before = test::screen_image(w);
        QTest::mouseClick(rt::control_of(form, "Command1"), Qt::LeftButton);
        QCOMPARE(differing_beside_figures(test::screen_image(w), before, w), 0);
        // The label takes a new text under the drawing: it shows, and the line stays over it.
        QTest::mouseClick(rt::control_of(form, "Command2"), Qt::LeftButton);
        const QImage relabelled = test::screen_image(w);
        QCOMPARE(test::rgb(relabelled, test::device(w, 1800, 850)), 0xFF0000u);
        QTest::mouseClick(rt::control_of(form, "Command3"), Qt::LeftButton);
        const QImage cleared = test::screen_image(w);
        QVERIFY(differing_beside_figures(cleared, before, w) > 0);  // the new text
        QCOMPARE(differing_beside_figures(relabelled, cleared, w), 0);
        QCOMPARE(test::rgb(cleared, test::device(w, 5300, 3800)),
                 test::rgb(before, test::device(w, 5300, 3800)));
    }

    void real_waits_take_their_time() {
        // Only that the wait really waits, not how precisely: that is the benchmark's business.
        idle_hook_.reset();
        QElapsedTimer timer;
        timer.start();
        rt::idle_count(rt::kStepsPerTenthSecond / 10);
        QVERIFY(timer.nsecsElapsed() >= 10'000'000);
    }

private:
    rt::Form* form_ = nullptr;
    std::vector<QImage> grabs_;
    std::optional<rt::seams::IdleHookGuard> idle_hook_;
};

QTEST_MAIN(DrawingTest)
#include "tst_drawing.moc"
