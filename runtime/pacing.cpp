// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/pacing.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <thread>

#include "runtime/runtime.h"

namespace rt {
namespace {
using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC, as the kernel's timer below
}  // namespace

struct Pacer {
    Clock::time_point deadline{};
    QEventLoop* loop = nullptr;  // the wait in progress
    bool interrupted = false;
    int wake_up = -1;                 // the kernel's timer that ends a wait; -1 until the first wait
    QPointer<QSocketNotifier> watch;  // the event loop's watch on it, a child of the application

    ~Pacer() {
        delete watch.data();
        if (wake_up >= 0) close(wake_up);
    }
};

template <>
Owned<Pacer> make_part<Pacer>() {
    return Owned<Pacer>(new Pacer);
}
template <>
void PartEnd<Pacer>::operator()(Pacer* part) const {
    delete part;
}

namespace {

Pacer& pacer() { return *Runtime::current().pacer; }

// A deadline missed by more than this starts a new schedule (a new click, not a late picture).
constexpr auto kScheduleSlack = std::chrono::milliseconds(20);

// The event loop's own timers fire to the millisecond at best, and a loop woken early and then
// slept to the deadline wakes twice a picture. The wait is ended by a kernel timer instead, set to
// the deadline itself, that the loop watches like any other file: one wake-up, on time.
bool set_wake_up(Pacer& p, Clock::time_point deadline) {
    if (p.wake_up < 0) p.wake_up = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (p.wake_up < 0) return false;
    if (p.watch.isNull()) {
        p.watch = new QSocketNotifier(p.wake_up, QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(p.watch.data(), &QSocketNotifier::activated, [&p] {
            std::uint64_t expirations = 0;
            while (read(p.wake_up, &expirations, sizeof expirations) > 0) {
            }
            if (p.loop != nullptr) p.loop->quit();
        });
    }
    const auto since_boot = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch());
    itimerspec when{};
    when.it_value.tv_sec = std::chrono::duration_cast<std::chrono::seconds>(since_boot).count();
    when.it_value.tv_nsec = (since_boot % std::chrono::seconds(1)).count();
    return timerfd_settime(p.wake_up, TFD_TIMER_ABSTIME, &when, nullptr) == 0;
}

// Where the kernel timer cannot be had: the loop's precise timer to this long before the
// deadline, the rest slept.
constexpr auto kPreciseTail = std::chrono::milliseconds(2);

// Runs the event loop until the deadline (or an interruption).
void serve_until(Clock::time_point deadline) {
    Pacer& p = pacer();
    p.interrupted = false;
    if (QCoreApplication::instance() == nullptr) {
        std::this_thread::sleep_until(deadline);
        return;
    }
    const auto now = Clock::now();
    if (deadline <= now) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer fallback;
    if (!set_wake_up(p, deadline)) {
        if (deadline - kPreciseTail <= now) {
            QCoreApplication::processEvents();
            if (!p.interrupted) std::this_thread::sleep_until(deadline);
            return;
        }
        fallback.setTimerType(Qt::PreciseTimer);
        fallback.setSingleShot(true);
        QObject::connect(&fallback, &QTimer::timeout, &loop, &QEventLoop::quit);
        fallback.start(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - kPreciseTail - now));
    }
    p.loop = &loop;
    loop.exec();
    p.loop = nullptr;
    // Left early (interrupted, or every loop told to end): the wake-up is not wanted any more.
    if (Clock::now() < deadline && p.wake_up >= 0) {
        const itimerspec off{};
        timerfd_settime(p.wake_up, 0, &off, nullptr);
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
