#include "runtime/pacing.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <thread>

namespace rt {
namespace {

using Clock = std::chrono::steady_clock;

struct Pacer {
    Clock::time_point deadline{};
    QEventLoop* loop = nullptr;  // the wait in progress
    bool interrupted = false;
};

Pacer& pacer() {
    static Pacer instance;
    return instance;
}

// A deadline missed by more than this starts a new schedule (a new click, not a late picture).
constexpr auto kScheduleSlack = std::chrono::milliseconds(20);

// The event loop's timers fire to the millisecond at best; the last stretch of a wait is slept
// precisely instead, with nothing for the loop to do so close to the next picture.
constexpr auto kPreciseTail = std::chrono::milliseconds(2);

// Runs the event loop until the deadline (or an interruption), then sleeps what is left.
void serve_until(Clock::time_point deadline) {
    Pacer& p = pacer();
    p.interrupted = false;
    if (QCoreApplication::instance() == nullptr) {
        std::this_thread::sleep_until(deadline);
        return;
    }
    const auto loop_end = deadline - kPreciseTail;
    const auto now = Clock::now();
    if (loop_end > now) {
        QEventLoop loop;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(std::chrono::duration_cast<std::chrono::milliseconds>(loop_end - now));
        p.loop = &loop;
        loop.exec();
        p.loop = nullptr;
    } else {
        QCoreApplication::processEvents();
    }
    if (!p.interrupted) std::this_thread::sleep_until(deadline);
}

}  // namespace

std::chrono::nanoseconds steps_duration(std::int64_t steps) {
    return std::chrono::nanoseconds(
        static_cast<std::int64_t>(double(steps) * (1e8 / double(kStepsPerTenthSecond))));
}

void sleep_steps(std::int64_t steps) {
    if (steps <= 0) return;
    Pacer& p = pacer();
    const auto now = Clock::now();
    if (p.deadline + kScheduleSlack < now) p.deadline = now;
    p.deadline += steps_duration(steps);
    serve_until(p.deadline);
}

void interrupt_wait() {
    Pacer& p = pacer();
    p.interrupted = true;
    if (p.loop != nullptr) p.loop->quit();
}

}  // namespace rt
