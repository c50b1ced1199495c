// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// The schedule of the counted idle loops the handlers pace their drawings with. One step is a
// fixed real duration (2,555,555 steps are 0.1 s) on every machine, and consecutive waits keep
// to one schedule of deadlines so their errors do not add up. A wait serves the desktop meanwhile:
// the window system's requests are answered, uncovered windows repainted and drawings sent
// to the display server, while the user's input waits for the handler to return. The thread
// sleeps in between; it never spins.

#include <QPointer>
#include <chrono>
#include <cstdint>

class QEventLoop;
class QSocketNotifier;

namespace rt {

inline constexpr std::int64_t kStepsPerTenthSecond = 2'555'555;

std::chrono::nanoseconds steps_duration(std::int64_t steps);

// The pacer: owns the schedule's deadline, the wait in progress, and the kernel's timer that ends
// a wait (opened at the first wait, closed as the pacer ends, with the event loop's watch on it).
// One a program, held by its runtime and handed to the windows that wait.
class Pacer {
public:
    Pacer() = default;
    ~Pacer();
    Pacer(const Pacer&) = delete;
    Pacer& operator=(const Pacer&) = delete;

    // Waits for the steps on the schedule, serving the desktop.
    void sleep_steps(std::int64_t steps);
    // Ends the wait in progress at once, if there is one.
    void interrupt_wait();

private:
    using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC, as the kernel's timer

    bool set_wake_up(Clock::time_point deadline);
    void serve_until(Clock::time_point deadline);

    Clock::time_point deadline_{};
    QEventLoop* loop_ = nullptr;  // the wait in progress
    bool interrupted_ = false;
    int wake_up_ = -1;                 // the kernel's timer that ends a wait; -1 until the first wait
    QPointer<QSocketNotifier> watch_;  // the event loop's watch on it, a child of the application
};

}  // namespace rt
