// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// rotovane's animation and Vedovez's draw under Qt's Wayland plugin, in a weston nested in the
// test X server. What weston shows is read back from its X window, so a picture that stays in
// the program's buffer, or that weston never puts on its output, counts as missing.
// A second weston, with outputs of scales 1 and 2, shows whether rotovane's drawing stays sharp
// on each.

#include <sys/prctl.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegion>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTransform>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include "animation/form1.h"
#include "number_draw/form1.h"
#include "tests/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// kiosk-shell shows the one window in the middle of its output, with no decorations, on black.
constexpr int kWestonWidth = 600;
constexpr int kWestonHeight = 500;

constexpr QRgb kRotovaneBackground = 0xFFFFFF;
constexpr QRgb kPiston = 0x0000FF;
constexpr int kAnimationPictures = 241;  // before the final still picture
constexpr int kPicturesRequired = 217;
// The final picture has been reached when nothing has changed for this long (pictures last 0.1 s).
constexpr auto kSettled = std::chrono::seconds(3);
constexpr auto kAnimationLimit = std::chrono::seconds(45);

constexpr QRgb kVedovezBackground = 0xFFFFE1;
constexpr QRgb kNumberWhite = 0xFFFFFF;
constexpr QRgb kLineColor = 0xAAAAFF;
constexpr QRect kLineBand(0, 60, 394, 45);  // the small line of the numbers in drawn order
constexpr int kDraws = 8;
// A draw is over in at most about 0.2 s: a(3) x 3.9 ms and the printing.
constexpr auto kDrawWatch = std::chrono::milliseconds(700);
constexpr auto kDrawLimit = std::chrono::seconds(3);

constexpr auto kSamplePeriod = std::chrono::milliseconds(5);

// The drawing's own colours; with the window's white, nothing else may show where it lies.
constexpr QRgb kDrawingColours[] = {0xFFFFFF, 0x000000, 0x0000FF, 0xFF0000, 0x197D32};
// Where the cylinder, the housing, the piston and the vane lie, in logical pixels.
constexpr QRect kDrawingArea(QPoint(110, 12), QPoint(425, 425));
constexpr int kFocusFrame = 4;  // how far a button's focus frame reaches out of it
constexpr auto kSharpnessPeriod = std::chrono::milliseconds(20);

// The outputs of the scaled weston, in the order it makes them.
constexpr int kScales[] = {1, 2};

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void press(const QString& key) { test::xdotool({QStringLiteral("key"), key}); }

// Should the test itself die, the kernel asks its children to end too.
void end_with_parent(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

using test::stop;

int count_in(const QImage& image, const QRect& area, QRgb colour) {
    int count = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) count += (line[x] & 0xFFFFFF) == colour;
    }
    return count;
}

// Where weston shows the program: the rows and columns where the window's background is the
// main colour (weston's pointer, a few pixels on black, does not count).
QRect find_client(const QImage& output, QRgb background) {
    constexpr int kMinimum = 50;
    int top = -1, bottom = -1, left = -1, right = -1;
    for (int y = 0; y < output.height(); ++y)
        if (count_in(output, QRect(0, y, output.width(), 1), background) >= kMinimum) {
            if (top < 0) top = y;
            bottom = y;
        }
    for (int x = 0; x < output.width(); ++x)
        if (count_in(output, QRect(x, 0, 1, output.height()), background) >= kMinimum) {
            if (left < 0) left = x;
            right = x;
        }
    return top < 0 || left < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The piston's blue pixels, summed: equal sums are the same picture, and consecutive pictures
// (15 degrees apart on a 34 px circle) never agree.
struct Piston {
    qint64 count = 0;
    qint64 sum_x = 0;
    qint64 sum_y = 0;
    bool operator==(const Piston&) const = default;
    QPointF centre() const {
        return count ? QPointF(double(sum_x) / count, double(sum_y) / count) : QPointF();
    }
};

Piston piston_of(const QImage& image) {
    Piston p;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == kPiston) {
                ++p.count;
                p.sum_x += x;
                p.sum_y += y;
            }
    }
    return p;
}

// Pixels that are none of the drawing's colours: blends, such as a smooth enlargement makes.
struct InBetween {
    int count = 0;
    QPoint first;
    QRgb first_colour = 0;
};

InBetween in_between(const QImage& image, const QRegion& area) {
    InBetween found;
    for (const QRect& r : area) {
        const QRect inside = r & image.rect();
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QRgb colour = line[x] & 0xFFFFFF;
                if (std::find(std::begin(kDrawingColours), std::end(kDrawingColours), colour) !=
                    std::end(kDrawingColours))
                    continue;
                if (found.count++ == 0) {
                    found.first = QPoint(x, y);
                    found.first_colour = colour;
                }
            }
        }
    }
    return found;
}

// Logical pixels of the drawing (blocks of scale x scale device pixels from the window's corner)
// that are not of one colour: none where a picture drawn for a lower scale is enlarged.
int finer_than_logical(const QImage& image, const QRegion& area, int scale) {
    int count = 0;
    for (const QRect& r : area) {
        const QRect inside = r & image.rect();
        for (int y = inside.top(); y + scale - 1 <= inside.bottom(); y += scale)
            for (int x = inside.left(); x + scale - 1 <= inside.right(); x += scale) {
                const QRgb corner = image.pixel(x, y) & 0xFFFFFF;
                bool mixed = false;
                for (int dy = 0; dy < scale && !mixed; ++dy)
                    for (int dx = 0; dx < scale && !mixed; ++dx)
                        mixed = (image.pixel(x + dx, y + dy) & 0xFFFFFF) != corner;
                count += mixed;
            }
    }
    return count;
}

// The drawing's part of rotovane's window, without the buttons that reach into it, in pixels of
// an output of this scale.
QRegion drawing_area(int scale) {
    QRegion area(kDrawingArea);
    for (const rt::Control& c : rotovane::kForm1.controls)
        if (c.kind == rt::Kind::CommandButton)
            area -= test::rect(rotovane::kForm1, c.name)
                        .adjusted(-kFocusFrame, -kFocusFrame, kFocusFrame, kFocusFrame);
    return QTransform::fromScale(scale, scale).map(area);
}

// Vedovez's six discs; nothing else there is white.
QRect disc_band() {
    QRect band;
    for (const rt::Control& c : vedovez::kForm1.controls)
        if (c.kind == rt::Kind::Shape) band |= test::rect(vedovez::kForm1, c.name);
    return band;
}

bool shows_numbers(const QImage& image) {
    return count_in(image, disc_band(), kNumberWhite) > 0 || count_in(image, kLineBand, kLineColor) > 0;
}

// Samples on a fixed schedule, and keeps account of how often it really managed to.
class Sampler {
public:
    // A new schedule from now; the account goes on.
    void start() {
        start_ = next_ = Clock::now();
        first_ = true;
    }
    // Waits for the next sample's time; returns the time since start.
    Clock::duration next() {
        next_ += kSamplePeriod;
        const auto now = Clock::now();
        if (next_ > now)
            std::this_thread::sleep_until(next_);
        else
            next_ = now;
        const auto at = Clock::now();
        if (!first_) {
            const auto interval = at - last_;
            longest_ = std::max(longest_, interval);
            total_ += interval;
            ++intervals_;
        }
        first_ = false;
        last_ = at;
        return at - start_;
    }
    QString summary() const {
        return QStringLiteral("%1 samples, every %2 ms on average, at most %3 ms apart")
            .arg(intervals_ + 1)
            .arg(intervals_ ? ms(total_) / intervals_ : 0.0, 0, 'f', 1)
            .arg(ms(longest_), 0, 'f', 1);
    }

private:
    Clock::time_point start_, next_, last_;
    Clock::duration longest_{}, total_{};
    int intervals_ = 0;
    bool first_ = true;
};

// Where weston shows a program: its socket, and the X window of one of its outputs.
struct Output {
    QString socket;
    WId window = 0;
    QSize size;  // in pixels of the X window
};

}  // namespace

class WaylandTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        TEST_SKIP_ON_A_SMALL_SCREEN();
        if (!test::on_x11()) QSKIP("weston is nested in the test X server");
        QVERIFY2(runtime_dir_.isValid(), "no private runtime folder");
        socket_ = QStringLiteral("tst-wayland-%1").arg(QCoreApplication::applicationPid());
        std::vector<Output> outputs;
        const QString failure =
            start_weston(weston_, socket_,
                         {QStringLiteral("--no-config"), QStringLiteral("--width=%1").arg(kWestonWidth),
                          QStringLiteral("--height=%1").arg(kWestonHeight)},
                         1, outputs);
        if (!failure.isEmpty()) QFAIL(qPrintable(failure));
        weston_window_ = outputs.front().window;
        // Keys go to weston, which gives them to its focused client: its window takes the X
        // keyboard focus (an earlier test may have left the focus anywhere), and the pointer
        // stays in the corner, off the program.
        test::xdotool({QStringLiteral("windowfocus"), QString::number(weston_window_)});
        test::xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
                       QString::number(weston_window_), QStringLiteral("2"), QStringLiteral("2")});
    }

    void cleanupTestCase() { stop(weston_); }

    void rotovane_shows_its_pictures() {
        QProcess program;
        QRect client;
        QVERIFY(start_program(program, QStringLiteral("rotovane"), kRotovaneBackground,
                              test::size(rotovane::kForm1), client));
        QCOMPARE(piston_of(grab(client)).count, 0);

        // Every change of the piston's pixels is a picture seen; the last one stays.
        struct Seen {
            Piston piston;
            Clock::duration first;
            Clock::duration last;
        };
        std::vector<Seen> seen;
        Sampler sampler;
        press(QStringLiteral("Return"));
        sampler.start();
        for (;;) {
            const auto at = sampler.next();
            const Piston piston = piston_of(grab(client));
            if (piston.count > 0) {
                if (seen.empty() || !(seen.back().piston == piston))
                    seen.push_back({piston, at, at});
                else
                    seen.back().last = at;
            }
            if (!seen.empty() && at - seen.back().first > kSettled) break;
            if (seen.empty() && at > std::chrono::seconds(5)) break;
            if (at > kAnimationLimit) break;
        }
        QVERIFY2(!seen.empty(), "no piston on weston's output: the key did not start the animation");
        QVERIFY2(seen.back().last - seen.back().first > kSettled,
                 qPrintable(QStringLiteral("the animation did not come to rest within %1 s")
                                .arg(std::chrono::seconds(kAnimationLimit).count())));

        const int pictures = int(seen.size()) - 1;
        Clock::duration longest{};
        for (std::size_t i = 0; i + 1 < seen.size(); ++i)
            longest = std::max(longest, seen[i + 1].first - seen[i].first);
        const QPointF rest = seen.back().piston.centre();
        qInfo(
            "rotovane under weston: %d of %d pictures seen, animation %.2f s, longest picture %.0f ms, "
            "at rest with the piston at (%.1f, %.1f); %s",
            pictures, kAnimationPictures, ms(seen.back().first - seen.front().first) / 1000, ms(longest),
            rest.x(), rest.y(), qPrintable(sampler.summary()));

        const bool ended = end_program(program);
        QVERIFY2(pictures >= kPicturesRequired,
                 qPrintable(QStringLiteral("only %1 of the %2 pictures reached weston's output (at least %3)")
                                .arg(pictures)
                                .arg(kAnimationPictures)
                                .arg(kPicturesRequired)));
        QVERIFY2(ended, "the program did not end from its close button");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    void vedovez_shows_the_cleared_window() {
        QProcess program;
        QRect client;
        QVERIFY(start_program(program, QStringLiteral("Vedovez"), kVedovezBackground,
                              test::size(vedovez::kForm1), client));
        QVERIFY2(!shows_numbers(grab(client)), "numbers (or weston's pointer) in the discs before any draw");

        // A blank is a run of samples without numbers between samples with numbers.
        int draws_with_blank = 0;
        int blanks = 0;
        Clock::duration longest_blank{};
        bool showed_numbers = false;
        Sampler sampler;
        for (int draw = 1; draw <= kDraws; ++draw) {
            press(QStringLiteral("Return"));
            sampler.start();
            bool blank_this_draw = false;
            bool in_blank = false;
            Clock::duration blank_since{};
            Clock::duration at{};
            // A draw that repeats a number draws again, so some take longer: watch on until its
            // numbers show.
            while ((at = sampler.next()) < kDrawWatch || (!showed_numbers && at < kDrawLimit)) {
                const bool numbers = shows_numbers(grab(client));
                if (!numbers && showed_numbers && !in_blank) {
                    in_blank = true;
                    blank_since = at;
                }
                if (numbers && in_blank) {
                    in_blank = false;
                    ++blanks;
                    blank_this_draw = true;
                    longest_blank = std::max(longest_blank, at - blank_since);
                }
                showed_numbers = numbers;
            }
            QVERIFY2(showed_numbers,
                     qPrintable(QStringLiteral("draw %1: no numbers on weston's output").arg(draw)));
            draws_with_blank += blank_this_draw;
        }
        qInfo(
            "Vedovez under weston: the cleared window seen in %d of %d draws, the first from an empty window "
            "(%d blanks, the longest about %.0f ms); %s",
            draws_with_blank, kDraws, blanks, ms(longest_blank), qPrintable(sampler.summary()));

        const bool ended = end_program(program);
        QVERIFY2(draws_with_blank > 0, "the cleared window never reached weston's output");
        QVERIFY2(ended, "the program did not end from its close button");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    void rotovane_stays_sharp_on_each_scale_data() {
        // The output kiosk-shell puts rotovane on, by its app id. Qt's first screen is always
        // the first output, of scale 1.
        QTest::addColumn<int>("output");
        QTest::newRow("scale 2 output, sharper than the first screen") << 1;
        QTest::newRow("scale 1 output, with a sharper one beside it") << 0;
    }

    void rotovane_stays_sharp_on_each_scale() {
        QFETCH(int, output);
        const int scale = kScales[output];
        const QString socket = QStringLiteral("%1-scaled-%2").arg(socket_).arg(output);
        const QString config = runtime_dir_.filePath(socket + QStringLiteral(".ini"));
        {
            QFile file(config);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
            QByteArray text;
            for (int i = 0; i < int(std::size(kScales)); ++i) {
                text += QByteArray("[output]\nname=X") + QByteArray::number(i + 1) +
                        "\nscale=" + QByteArray::number(kScales[i]) + "\n";
                if (i == output) text += "app-ids=rotovane\n";
            }
            file.write(text);
        }
        QProcess weston;
        std::vector<Output> outputs;
        const QString failure = start_weston(weston, socket,
                                             {QStringLiteral("--config=") + config,
                                              QStringLiteral("--output-count=%1").arg(std::size(kScales)),
                                              QStringLiteral("--width=%1").arg(kWestonWidth),
                                              QStringLiteral("--height=%1").arg(kWestonHeight)},
                                             int(std::size(kScales)), outputs);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        for (int i = 0; i < int(outputs.size()); ++i)
            QCOMPARE(outputs[i].size, QSize(kWestonWidth, kWestonHeight) * kScales[i]);

        // weston's X windows lie one over the other at the corner: the one looked at goes on top,
        // and takes the keys.
        const Output& shown = outputs[output];
        const QString window = QString::number(shown.window);
        test::xdotool({QStringLiteral("windowraise"), window});
        test::xdotool({QStringLiteral("windowfocus"), window});
        test::xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("2"),
                       QStringLiteral("2")});

        QProcess program;
        QRect client;
        const bool started = start_program(program, QStringLiteral("rotovane"), kRotovaneBackground,
                                           test::size(rotovane::kForm1) * scale, shown, client);
        if (!started) stop(weston);
        QVERIFY2(started, qPrintable(QStringLiteral("rotovane's window not on output X%1 at scale %2")
                                         .arg(output + 1)
                                         .arg(scale)));

        // Every sample of the animation, and its final still picture, which stays.
        const QRegion area = drawing_area(scale);
        int samples = 0, samples_with_blends = 0, pictures = 0;
        InBetween worst;
        Piston last;
        QElapsedTimer since;
        qint64 last_change = 0;
        press(QStringLiteral("Return"));
        since.start();
        for (;;) {
            const QImage image = grab(shown.window, client);
            const Piston piston = piston_of(image);
            if (piston.count > 0 && !(piston == last)) {
                ++pictures;
                last = piston;
                last_change = since.elapsed();
            }
            const InBetween found = in_between(image, area);
            ++samples;
            samples_with_blends += found.count > 0;
            if (found.count > worst.count) worst = found;
            const auto settled = std::chrono::milliseconds(kSettled).count();
            if (pictures > 0 && since.elapsed() - last_change > settled) break;
            if (pictures == 0 && since.elapsed() > 5000) break;
            if (since.elapsed() > std::chrono::milliseconds(kAnimationLimit).count()) break;
            std::this_thread::sleep_for(kSharpnessPeriod);
        }
        const QImage still = grab(shown.window, client);
        const InBetween in_still = in_between(still, area);
        if (in_still.count > worst.count) worst = in_still;
        const int finer = finer_than_logical(still, area, scale);
        qInfo(
            "rotovane on output X%d (scale %d, window %dx%d at %d,%d): %d pictures seen in %d samples; "
            "in-between pixels in %d samples, at most %d (the first at %d,%d: #%06x); the final picture "
            "has %d, and %d logical pixels of more than one colour",
            output + 1, scale, client.width(), client.height(), client.x(), client.y(), pictures, samples,
            samples_with_blends, worst.count, worst.first.x(), worst.first.y(), worst.first_colour,
            in_still.count, finer);

        const bool ended = end_program(program);
        stop(weston);
        QVERIFY2(pictures > 1, "no animation on weston's output: the key did not start it");
        QVERIFY2(worst.count == 0,
                 qPrintable(QStringLiteral("blurred drawing at scale %1: %2 pixels of none of its colours, "
                                           "the first at %3,%4 of the window: #%5")
                                .arg(scale)
                                .arg(worst.count)
                                .arg(worst.first.x())
                                .arg(worst.first.y())
                                .arg(worst.first_colour, 6, 16, QLatin1Char('0'))));
        if (scale > 1)
            QVERIFY2(finer > 0,
                     qPrintable(
                         QStringLiteral("the drawing at scale %1 is a scale 1 picture enlarged").arg(scale)));
        QVERIFY2(ended, "the program did not end from its close button");
        QCOMPARE(program.exitCode(), 0);
    }

private:
    // Starts weston on the test X server and waits for its socket and for the X windows of its
    // outputs, which it names in its log. Returns why it did not start, or nothing.
    QString start_weston(QProcess& weston, const QString& socket, const QStringList& options, int count,
                         std::vector<Output>& outputs) {
        const QString log = runtime_dir_.filePath(socket + QStringLiteral(".log"));
        const QString out = runtime_dir_.filePath(socket + QStringLiteral(".out"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_dir_.path());
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        weston.setProcessEnvironment(environment);
        weston.setProcessChannelMode(QProcess::MergedChannels);
        weston.setStandardOutputFile(out);
        end_with_parent(weston);
        weston.start(QStringLiteral("weston"),
                     QStringList{QStringLiteral("--backend=x11-backend.so"), QStringLiteral("--use-pixman"),
                                 QStringLiteral("--shell=kiosk-shell.so"), QStringLiteral("--idle-time=0"),
                                 QStringLiteral("--socket=") + socket, QStringLiteral("--log=") + log} +
                         options);
        if (!weston.waitForStarted(5000))
            return QStringLiteral("weston did not start (%1); tools/packages.sh installs it")
                .arg(weston.errorString());

        static const QRegularExpression kWindowLine(
            QStringLiteral("x11 output (\\d+)x(\\d+), window id (\\d+)"));
        const QString socket_path = runtime_dir_.filePath(socket);
        outputs.clear();
        const bool started = QTest::qWaitFor(
            [&] {
                if (weston.state() != QProcess::Running) return true;
                QFile file(log);
                if (!QFileInfo::exists(socket_path) || !file.open(QIODevice::ReadOnly)) return false;
                outputs.clear();
                auto lines = kWindowLine.globalMatch(QString::fromUtf8(file.readAll()));
                while (lines.hasNext()) {
                    const auto match = lines.next();
                    outputs.push_back({socket, match.captured(3).toULongLong(),
                                       QSize(match.captured(1).toInt(), match.captured(2).toInt())});
                }
                return int(outputs.size()) >= count;
            },
            15000);
        if (started && int(outputs.size()) >= count) return {};
        const bool ended = weston.state() == QProcess::NotRunning;
        stop(weston);
        QString told;
        for (const QString& name : {out, log}) {
            QFile file(name);
            if (file.open(QIODevice::ReadOnly)) told += QString::fromUtf8(file.readAll().right(1500));
        }
        const QString reason = ended ? QStringLiteral("it ended with code %1").arg(weston.exitCode())
                                     : QStringLiteral("no socket and %1 X windows after 15 s").arg(count);
        return QStringLiteral("weston did not start on the X server (%1): %2").arg(reason, told.trimmed());
    }

    Output main_output() const { return {socket_, weston_window_, QSize(kWestonWidth, kWestonHeight)}; }

    static QImage grab(WId window, const QRect& area) {
        return QGuiApplication::primaryScreen()
            ->grabWindow(window, area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage grab(const QRect& area) const { return grab(weston_window_, area); }

    bool start_program(QProcess& program, const QString& name, QRgb background, QSize size,
                       QRect& client) const {
        return start_program(program, name, background, size, main_output(), client);
    }

    // Starts the program on weston and waits until weston shows its whole window on the output.
    bool start_program(QProcess& program, const QString& name, QRgb background, QSize size,
                       const Output& output, QRect& client) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), output.socket);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_dir_.path());
        environment.remove(QStringLiteral("DISPLAY"));  // no way back to the X server
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        end_with_parent(program);
        program.start(QStringLiteral(PROGRAMS_DIR "/") + name, {});
        if (!program.waitForStarted()) {
            qWarning("%s did not start", qPrintable(name));
            return false;
        }
        const bool shown = QTest::qWaitFor(
            [&] {
                if (program.state() != QProcess::Running) return true;
                client = find_client(grab(output.window, QRect(QPoint(), output.size)), background);
                return client.size() == size;
            },
            15000);
        if (shown && program.state() == QProcess::Running) {
            // Keys reach the program once weston has given it the keyboard: its first control
            // then shows its focus frame.
            if (!QTest::qWaitFor([&] { return shows_focus_frame(output.window, name, client); }, 10000))
                qWarning("%s's first button shows no focus frame", qPrintable(name));
            return true;
        }
        qWarning("weston does not show %s's %dx%d window (found %dx%d at %d,%d)", qPrintable(name),
                 size.width(), size.height(), client.width(), client.height(), client.x(), client.y());
        stop(program);
        return false;
    }

    // The dotted frame a focused button draws just inside its bevel, in its caption's colour
    // (black), along its top edge: the first button of the program's tab order.
    static bool shows_focus_frame(WId window, const QString& name, const QRect& client) {
        const rt::Window& table = name == QLatin1String("Vedovez") ? vedovez::kForm1 : rotovane::kForm1;
        const qreal ratio = client.width() / qreal(test::size(table).width());
        const QRect button = test::device_rect(test::rect(table, table.tab_order.front()), ratio);
        const QImage image = grab(window, client);
        const int y = button.top() + qRound(4 * ratio);
        for (int x = button.left() + qRound(6 * ratio); x < button.left() + qRound(20 * ratio); ++x)
            if (image.rect().contains(x, y) && test::rgb(image, QPoint(x, y)) == 0) return true;
        return false;
    }

    // Tab to the second button (Kapat, Çık) and press it: the program must end by itself.
    static bool end_program(QProcess& program) {
        press(QStringLiteral("Tab"));
        press(QStringLiteral("Return"));
        if (program.waitForFinished(10000)) return true;
        stop(program);
        return false;
    }

    QTemporaryDir runtime_dir_;
    QString socket_;
    QProcess weston_;
    WId weston_window_ = 0;
};

QTEST_MAIN(WaylandTest)
#include "tst_wayland.moc"
