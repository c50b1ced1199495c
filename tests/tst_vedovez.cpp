// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// Vedovez's draw with the generator and the waits replaced through their seams: what is
// printed where, what the screen shows at each wait, repeats, and a second click.

#include <QFontMetricsF>
#include <QTest>
#include <deque>
#include <optional>
#include <vector>

#include "number_draw/form1.h"
#include "runtime/form_access.h"
#include "runtime/pacing.h"
#include "runtime/program.h"
#include "runtime/random.h"
#include "runtime/seams.h"
#include "tests/test_support.h"

namespace {

// One text printed on the form and the twip position it was printed at, as the print observer
// hears it. A Cls is never stored here, since it empties the list instead.
struct Printed {
    QString text;
    double x;
    double y;
};

// The generator's numbers for one attempt: the six draws, each followed by the number that
// sizes its short pause.
std::vector<float> attempt(const std::vector<int>& numbers) {
    // Each value is the middle of the number's own slice out of 48, so float rounding cannot tip
    // it into a neighbour. For 12 it is 11.5 / 48; scaled back by 48 that is 11.5, whole part 11,
    // plus 1 is 12.
    std::vector<float> r;
    for (int n : numbers) {
        r.push_back(float((n - 1) / 48.0 + 0.5 / 48.0));
        // This second value sets the pause after the draw. The tests expect 0.5 to come back as a
        // wait of 100 steps.
        r.push_back(0.5f);
    }
    return r;
}

// Twip positions of the sorted numbers, one per disc. A one-digit number is printed at kSlotX; a
// two-digit one is moved left by its kShift to stay centred, so 12 in the first disc stands at 330
// - 105 = 225.
constexpr double kSlotX[] = {330, 1290, 2250, 3200, 4200, 5140};
constexpr double kShift[] = {105, 85, 80, 75, 115, 95};
// Print columns of the drawn line, counted from 1: column 4 begins three column widths from the
// left edge.
constexpr int kColumns[] = {4, 12, 20, 28, 36, 44};

}  // namespace

// Each test fills randoms_, clicks Command1 and compares what the hooks gathered. The idle hook
// stands in for the waits, so the whole draw has run by the time mouseClick returns, and the lists
// can be read at once.
class VedovezTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        TEST_SKIP_ON_A_SMALL_SCREEN();
        rt::prepare_application();
        // Installed once for the whole run and not touched by cleanup(), unlike the other three
        // hooks; init() only sets its count back to 0.
        end_hook_.emplace([this] { ++ended_; });
    }
    void init() {
        ended_ = 0;
        randoms_.clear();
        printed_.clear();
        log_.clear();
        waits_.clear();
        grabs_.clear();
        // The form is started and shown before the hooks go in, so anything it prints or waits for
        // while opening stays out of the records.
        form_ = &rt::start(vedovez::kForm1);
        QVERIFY(test::show_and_activate(rt::widget_of(*form_)));
        // The source reads randoms_ itself, not a copy: the deque is still empty here, and the
        // tests fill it afterwards.
        random_source_.emplace(test::known_numbers(randoms_));
        // Each wait adds one entry to both lists, so grabs_[i] is the screen at the moment of
        // waits_[i], until a test clears one of them.
        idle_hook_.emplace([this](std::int64_t steps) {
            waits_.push_back(steps);
            grabs_.push_back(test::screen_image(rt::widget_of(*form_)));
        });
        // An empty text is how the observer is told of a Cls. It empties printed_ but is kept in
        // log_, so log_ still shows an attempt that was wiped away.
        print_observer_.emplace([this](const rt::Form&, const QString& text, double x, double y) {
            log_ << (text.isEmpty() ? QStringLiteral("Cls") : text);
            if (text.isEmpty())
                printed_.clear();
            else
                printed_.push_back({text, x, y});
        });
    }
    void cleanup() {
        // The hooks go before the windows do, because the idle hook reads form_ and must not run
        // once the form is unloaded.
        print_observer_.reset();
        idle_hook_.reset();
        random_source_.reset();
        rt::unload_all();
    }

    void window_as_its_table() {
        QWidget* w = rt::widget_of(*form_);
        QCOMPARE(w->windowTitle(), QString(27, u' ') + QStringLiteral("SAYISAL LOTO"));
        QCOMPARE(w->size(), QSize(394, 285));
        QCOMPARE(QApplication::focusWidget(), rt::control_of(*form_, "Command1"));
        const QImage image = test::screen_image(w);
        QCOMPARE(test::rgb(image, test::device(w, 60, 3000)), 0xFFFFE1u);  // tooltip background
        for (int k = 1; k <= 6; ++k) {
            const QRect disc = rt::control_of(*form_, ("Shape" + std::to_string(k)).c_str())->geometry();
            // Control geometry is in logical pixels and the grabbed image in device pixels, hence
            // the ratio.
            QCOMPARE(test::rgb(image, (QPointF(disc.center()) * w->devicePixelRatioF()).toPoint()),
                     0x0000C0u);
        }
        QVERIFY(!rt::text_of(*form_, "Label2").isEmpty());
        QCOMPARE(rt::text_of(*form_, "Label1"), QStringLiteral("Vedovez Loto Programı"));
    }

    void a_draw_prints_the_six_in_order_and_sorted_into_the_discs() {
        // Scaled by 2500, 0.999 gives 2497.5 and so 2497 whole steps; the 0.5 of the second-click
        // test gives 1250 in the same way.
        randoms_ = {0.999f};  // 2497 steps before the draw
        for (float r : attempt({12, 7, 48, 1, 30, 25})) randoms_.push_back(r);
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);

        // The last wait is the third number drawn times 100000: 48 here, and 5 and then 3 in the
        // repeat test.
        const std::vector<std::int64_t> waits = {2497, 100, 100, 100, 100, 100, 100, 48 * 100000};
        QCOMPARE(waits_, waits);
        // Six texts of the line in drawn order, then six for the discs in rising order. QCOMPARE
        // leaves the test on a mismatch, so the indexing below stays in range.
        QCOMPARE(printed_.size(), std::size_t(12));
        const double column = line_column_width();
        const char* drawn[] = {" 12 ", " 7 ", " 48 ", " 1 ", " 30 ", " 25 "};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(printed_[i].text, QString::fromLatin1(drawn[i]));
            QCOMPARE(printed_[i].x, (kColumns[i] - 1) * column);
            QCOMPARE(printed_[i].y, 1200.0);
        }
        const int sorted[] = {1, 7, 12, 25, 30, 48};
        for (int k = 0; k < 6; ++k) {
            const Printed& p = printed_[6 + k];
            QCOMPARE(p.text, QStringLiteral(" %1 ").arg(sorted[k]));
            // For example 7 goes to the second disc at 1290, and 12 to the third at 2250 - 80 =
            // 2170.
            QCOMPARE(p.x, kSlotX[k] - (sorted[k] >= 10 ? kShift[k] : 0));
            QCOMPARE(p.y, 1900.0);
        }
        // On screen: white figures inside every disc, and the whole line inside the window.
        const QImage image = test::screen_image(rt::widget_of(*form_));
        // The observer hears a print even if a disc covers it, so only the image shows that the
        // figures really lie on top.
        for (int k = 1; k <= 6; ++k) QVERIFY2(white_in_disc(image, k) > 20, qPrintable(QString::number(k)));
        QFont line_font = rt::widget_of(*form_)->font();
        line_font.setPointSizeF(11);
        line_font.setBold(true);
        // Measured without the trailing blank, which leaves no ink and may run past the edge.
        const double end = printed_[5].x / rt::kTwipsPerPixel +
                           QFontMetricsF(line_font).horizontalAdvance(QStringLiteral(" 25"));
        QVERIFY2(end < rt::widget_of(*form_)->width(), qPrintable(QString::number(end)));
        QVERIFY(line_ink(image, qFloor(printed_[5].x / rt::kTwipsPerPixel), rt::widget_of(*form_)->width()) >
                0);
    }

    void the_line_fits_with_two_digits_in_the_last_column() {
        for (float r : attempt({41, 42, 43, 44, 45, 48})) randoms_.push_back(r);
        // The first number taken sizes the step before the draw, so it has to stand ahead of the
        // attempt's twelve.
        randoms_.push_front(0.0f);
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        QFont line_font = rt::widget_of(*form_)->font();
        line_font.setPointSizeF(11);
        line_font.setBold(true);
        const double end = printed_[5].x / rt::kTwipsPerPixel +
                           QFontMetricsF(line_font).horizontalAdvance(QStringLiteral(" 48"));
        QVERIFY2(end <= 394, qPrintable(QString::number(end)));
        // The step before the draw is skipped when its count is 0.
        QCOMPARE(waits_.front(), std::int64_t(100));
    }

    void a_repeat_clears_the_window_and_draws_again() {
        randoms_ = {0.0f};
        for (float r : attempt({5, 9, 5, 10, 11, 12})) randoms_.push_back(r);
        for (float r : attempt({1, 2, 3, 4, 6, 8})) randoms_.push_back(r);
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        // First attempt: 6 short waits and 5 * 100000; the second: 6 and 3 * 100000.
        const std::vector<std::int64_t> waits = {100, 100, 100, 100, 100, 100, 500000,
                                                 100, 100, 100, 100, 100, 100, 300000};
        QCOMPARE(waits_, waits);
        // The first attempt's line was printed, then cleared at once: at the second attempt's
        // first wait the window holds no run-time text.
        QStringList expected_log = {QStringLiteral("Cls")};
        // Only the line's six texts stand between the two Cls: the repeat is found before anything
        // is printed into the discs.
        for (int n : {5, 9, 5, 10, 11, 12}) expected_log << QStringLiteral(" %1 ").arg(n);
        expected_log << QStringLiteral("Cls");
        for (int n : {1, 2, 3, 4, 6, 8}) expected_log << QStringLiteral(" %1 ").arg(n);
        QCOMPARE(log_.mid(0, expected_log.size()), expected_log);
        // With no wait before the draw, entries 0 to 5 are the first attempt's short waits, 6 its
        // long one, and 7 the first wait of the second attempt.
        QCOMPARE(line_ink(grabs_[7], 0, 394), 0);
        const QImage final_image = test::screen_image(rt::widget_of(*form_));
        QVERIFY(line_ink(final_image, 0, 394) > 0);
        QCOMPARE(printed_.size(), std::size_t(12));
        QCOMPARE(printed_[0].text, QStringLiteral(" 1 "));
        QCOMPARE(printed_[11].text, QStringLiteral(" 8 "));
    }

    // A repeat is found wherever its two numbers stand: the six are drawn again.
    void a_repeat_at_any_two_places_is_drawn_again_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        // All 15 pairs of places, with the smaller place first.
        for (int i = 1; i <= 6; ++i)
            for (int j = i + 1; j <= 6; ++j) QTest::addRow("places %d and %d", i, j) << i << j;
    }
    void a_repeat_at_any_two_places_is_drawn_again() {
        QFETCH(int, first);
        QFETCH(int, second);
        std::vector<int> repeated = {11, 12, 13, 14, 15, 16};
        // Places count from 1 and indexes from 0. Places 2 and 5 give 11, 12, 13, 14, 12, 16.
        repeated[std::size_t(second - 1)] = repeated[std::size_t(first - 1)];
        randoms_ = {0.0f};
        for (float r : attempt(repeated)) randoms_.push_back(r);
        // These are different and already rising, so the discs must show them in the same order,
        // 21 to 26.
        for (float r : attempt({21, 22, 23, 24, 25, 26})) randoms_.push_back(r);
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        QCOMPARE(log_.count(QStringLiteral("Cls")), 2);
        QCOMPARE(printed_.size(), std::size_t(12));
        for (int k = 0; k < 6; ++k) QCOMPARE(printed_[6 + k].text, QStringLiteral(" %1 ").arg(21 + k));
    }

    void one_and_two_digit_numbers_land_at_their_places_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<double>("x");
        QTest::newRow("7 at the base") << 7 << 330.0;
        QTest::newRow("12 shifted left") << 12 << 225.0;
    }
    void one_and_two_digit_numbers_land_at_their_places() {
        QFETCH(int, first);
        QFETCH(double, x);
        randoms_ = {0.0f};
        // The other five are all larger than 7 and 12, so the number under test sorts into the
        // first disc although it is drawn second.
        for (float r : attempt({40, first, 30, 20, 45, 48})) randoms_.push_back(r);
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        // The figures' first white pixel in disc 1 is one blank (the sign place) right of x.
        QWidget* w = rt::widget_of(*form_);
        const QImage image = test::screen_image(w);
        QFont disc_font = w->font();
        disc_font.setPointSizeF(18);
        disc_font.setBold(true);
        const QFontMetricsF fm(disc_font);
        const qreal ratio = w->devicePixelRatioF();
        const QRect disc = rt::control_of(*form_, "Shape1")->geometry();
        // If no white pixel is found this stays at the image's width, far beyond the upper limit
        // below, and the check fails.
        int leftmost = image.width();
        for (int y = qRound(1900 / rt::kTwipsPerPixel * ratio);
             y < qRound((1900 / rt::kTwipsPerPixel + fm.height()) * ratio); ++y)
            for (int px = qRound(disc.left() * ratio); px < qRound(disc.right() * ratio); ++px)
                if (test::rgb(image, QPoint(px, y)) == 0xFFFFFFu) leftmost = qMin(leftmost, px);
        const double expected = (x / rt::kTwipsPerPixel + fm.horizontalAdvance(QLatin1Char(' '))) * ratio;
        // One device pixel of rounding is allowed to the left, and three logical pixels to the
        // right for the gap before a figure's ink. The shift of 105 twips is 7 pixels, so a
        // missing shift still shows.
        QVERIFY2(leftmost >= qFloor(expected) - 1 && leftmost <= expected + 3 * ratio,
                 qPrintable(QStringLiteral("%1 vs %2").arg(leftmost).arg(expected)));
    }

    void a_second_click_replaces_line_and_discs() {
        randoms_ = {0.0f};
        for (float r : attempt({1, 2, 3, 4, 5, 6})) randoms_.push_back(r);
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        randoms_ = {0.5f};  // 1250 steps, with the first results still on the window
        for (float r : attempt({40, 41, 42, 43, 44, 45})) randoms_.push_back(r);
        // Makes grabs_[0] the wait before the second draw, with the old results still up, and
        // grabs_[1] the first short wait after the Cls. waits_ is not cleared, so the two lists no
        // longer match by index.
        grabs_.clear();
        QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
        QVERIFY(line_ink(grabs_[0], 0, 394) > 0);
        QVERIFY(white_in_disc(grabs_[0], 1) > 0);
        QCOMPARE(line_ink(grabs_[1], 0, 394), 0);
        QCOMPARE(white_in_disc(grabs_[1], 1), 0);
        QCOMPARE(printed_.size(), std::size_t(12));
        QCOMPARE(printed_[0].text, QStringLiteral(" 40 "));
        QCOMPARE(printed_[6].text, QStringLiteral(" 40 "));
        QCOMPARE(printed_[11].text, QStringLiteral(" 45 "));
    }

    void real_generator_gives_six_different_numbers() {
        // Hands the draw back to the real generator, while the idle hook stays and keeps the
        // rounds quick. However many attempts a round takes, the last Cls leaves just twelve
        // texts.
        random_source_.reset();
        for (int round = 0; round < 20; ++round) {
            QTest::mouseClick(rt::control_of(*form_, "Command1"), Qt::LeftButton);
            QCOMPARE(printed_.size(), std::size_t(12));
            std::vector<int> sorted;
            for (int k = 6; k < 12; ++k) sorted.push_back(printed_[k].text.trimmed().toInt());
            for (int k = 0; k < 6; ++k) {
                QVERIFY(sorted[k] >= 1 && sorted[k] <= 48);
                // Strictly rising order also proves that the six differ.
                if (k > 0) QVERIFY(sorted[k] > sorted[k - 1]);
            }
            std::vector<int> drawn;
            for (int k = 0; k < 6; ++k) drawn.push_back(printed_[k].text.trimmed().toInt());
            std::sort(drawn.begin(), drawn.end());
            QCOMPARE(drawn, sorted);
        }
    }

    void exit_button_ends_the_program() {
        QTest::mouseClick(rt::control_of(*form_, "Command2"), Qt::LeftButton);
        QCOMPARE(ended_, 1);
    }

private:
    // This changes the form's own font, so it is called after the click, when the draw has already
    // printed.
    double line_column_width() {
        // Print's columns in the line's font, as the window computes them.
        form_->set_font_size(11);
        form_->set_font_bold(true);
        return form_->column_width();
    }

    // Pixels of the line's colour in the band of the line, between two x.
    int line_ink(const QImage& image, int from_x, int to_x) {
        const qreal ratio = rt::widget_of(*form_)->devicePixelRatioF();
        int count = 0;
        // The line is printed at 1200 twips, which is 80 pixels down at 15 twips each; the band
        // covers 25 pixels from there. Only exact matches count, so the blended edge pixels of the
        // letters are left out.
        for (int y = qRound(80 * ratio); y < qRound(105 * ratio); ++y)
            for (int x = qRound(from_x * ratio); x < qMin(image.width(), qRound(to_x * ratio)); ++x)
                count += test::rgb(image, QPoint(x, y)) == 0xAAAAFFu;
        return count;
    }

    int white_in_disc(const QImage& image, int k) {
        const qreal ratio = rt::widget_of(*form_)->devicePixelRatioF();
        const QRect disc = rt::control_of(*form_, ("Shape" + std::to_string(k)).c_str())->geometry();
        const QPointF centre = QPointF(disc.center()) * ratio;
        // Three logical pixels are taken off so that the rim is not counted, and the distance test
        // below leaves out the corners of the square being scanned.
        const double radius = (disc.width() / 2.0 - 3) * ratio;
        int count = 0;
        for (int y = qFloor(centre.y() - radius); y <= qCeil(centre.y() + radius); ++y)
            for (int x = qFloor(centre.x() - radius); x <= qCeil(centre.x() + radius); ++x) {
                const double dx = x - centre.x(), dy = y - centre.y();
                if (dx * dx + dy * dy < radius * radius && test::rgb(image, QPoint(x, y)) == 0xFFFFFFu)
                    ++count;
            }
        return count;
    }

    // Set anew by init() for each test; after cleanup() has unloaded the windows it must not be
    // used until then.
    rt::Form* form_ = nullptr;
    int ended_ = 0;
    // A deque, so that a test can also put a number in front of those already queued.
    std::deque<float> randoms_;
    std::vector<Printed> printed_;  // since the last Cls
    QStringList log_;
    std::vector<std::int64_t> waits_;
    std::vector<QImage> grabs_;
    // The guards are declared after the lists their hooks write to, so they are destroyed first
    // and no hook outlives its list.
    std::optional<rt::seams::IdleHookGuard> idle_hook_;
    std::optional<rt::seams::EndHookGuard> end_hook_;
    std::optional<rt::seams::RandomSourceGuard> random_source_;
    std::optional<rt::seams::PrintObserverGuard> print_observer_;
};

QTEST_MAIN(VedovezTest)
#include "tst_vedovez.moc"
