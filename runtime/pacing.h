// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// The schedule of the counted idle loops the handlers pace their drawings with. One step is a
// fixed real duration (2,555,555 steps are 0.1 s) on every machine, and consecutive waits keep
// to one schedule of deadlines so their errors do not add up. A wait serves the desktop meanwhile:
// the window system's requests are answered, uncovered windows repainted and drawings sent
// to the display server, while the user's input waits for the handler to return. The thread
// sleeps in between; it never spins.

#include <chrono>
#include <cstdint>

namespace rt {

inline constexpr std::int64_t kStepsPerTenthSecond = 2'555'555;

std::chrono::nanoseconds steps_duration(std::int64_t steps);

// Waits for the steps on the schedule, serving the desktop.
void sleep_steps(std::int64_t steps);

// Ends the wait in progress at once, if there is one.
void interrupt_wait();

}  // namespace rt
