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

namespace rt {

Pacer::~Pacer() {
    delete watch_.data();
    if (wake_up_ >= 0) close(wake_up_);
}

namespace {

// A deadline missed by more than this starts a new schedule (a new click, not a late picture).
constexpr auto kScheduleSlack = std::chrono::milliseconds(20);

}  // namespace

// The event loop's own timers fire to the millisecond at best, and a loop woken early and then
// slept to the deadline wakes twice a picture. The wait is ended by a kernel timer instead, set to
// the deadline itself, that the loop watches like any other file: one wake-up, on time.

bool Pacer::set_wake_up(Clock::time_point deadline) {
    if (wake_up_ < 0) wake_up_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (wake_up_ < 0) return false;
    if (watch_.isNull()) {
        watch_ = new QSocketNotifier(wake_up_, QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(watch_.data(), &QSocketNotifier::activated, [this] {
            std::uint64_t expirations = 0;
            while (read(wake_up_, &expirations, sizeof expirations) > 0) {
            }
            if (loop_ != nullptr) loop_->quit();
        });
    }
    const auto since_boot = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch());
    itimerspec when{};
    when.it_value.tv_sec = std::chrono::duration_cast<std::chrono::seconds>(since_boot).count();
    when.it_value.tv_nsec = (since_boot % std::chrono::seconds(1)).count();
    return timerfd_settime(wake_up_, TFD_TIMER_ABSTIME, &when, nullptr) == 0;
}

namespace {
// Where the kernel timer cannot be had: the loop's precise timer to this long before the
// deadline, the rest slept.
constexpr auto kPreciseTail = std::chrono::milliseconds(2);
}  // namespace

// Runs the event loop until the deadline (or an interruption).
void Pacer::serve_until(Clock::time_point deadline) {
    interrupted_ = false;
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
    if (!set_wake_up(deadline)) {
        if (deadline - kPreciseTail <= now) {
            QCoreApplication::processEvents();
            if (!interrupted_) std::this_thread::sleep_until(deadline);
            return;
        }
        fallback.setTimerType(Qt::PreciseTimer);
        fallback.setSingleShot(true);
        QObject::connect(&fallback, &QTimer::timeout, &loop, &QEventLoop::quit);
        fallback.start(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - kPreciseTail - now));
    }
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
    // Left early (interrupted, or every loop told to end): the wake-up is not wanted any more.
    if (Clock::now() < deadline && wake_up_ >= 0) {
        const itimerspec off{};
        timerfd_settime(wake_up_, 0, &off, nullptr);
    }
    if (!interrupted_) std::this_thread::sleep_until(deadline);
}

std::chrono::nanoseconds steps_duration(std::int64_t steps) {
    return std::chrono::nanoseconds(
        static_cast<std::int64_t>(double(steps) * (1e8 / double(kStepsPerTenthSecond))));
}

void Pacer::sleep_steps(std::int64_t steps) {
    if (steps <= 0) return;
    const auto now = Clock::now();
    if (deadline_ + kScheduleSlack < now) deadline_ = now;
    deadline_ += steps_duration(steps);
    serve_until(deadline_);
}

void Pacer::interrupt_wait() {
    interrupted_ = true;
    if (loop_ != nullptr) loop_->quit();
}

}  // namespace rt
