#pragma once

// The counted idle loop the handlers pace their drawings with. One step is a fixed real
// duration (2,555,555 steps are 0.1 s) on every machine, and consecutive waits keep to one
// schedule of deadlines so their errors do not add up. A wait serves the desktop meanwhile:
// the window system's requests are answered, uncovered windows repainted and drawings sent
// to the display server, while the user's input waits for the handler to return. The thread
// sleeps in between; it never spins.

#include <chrono>
#include <cstdint>
#include <functional>

namespace rt {

inline constexpr std::int64_t kStepsPerTenthSecond = 2'555'555;

std::chrono::nanoseconds steps_duration(std::int64_t steps);

// Everything drawn so far is pushed to the screen, then the steps are waited for. When the
// program is asked to end meanwhile (its main window's close box), the handler ends here.
void idle_count(std::int64_t steps);

// Waits for the steps on the schedule, serving the desktop, without pushing drawings.
void sleep_steps(std::int64_t steps);

// Ends the wait in progress at once, if there is one.
void interrupt_wait();

// Test and benchmark seam: while set, idle_count calls the hook (after pushing the drawings)
// instead of waiting, then serves what the desktop has sent so far.
using IdleHook = std::function<void(std::int64_t steps)>;
IdleHook set_idle_hook(IdleHook hook);

// An idle hook may throw this to cut the running handler short, as if it had returned there
// (tests that drive a long animation many times over).
struct CutShort {};

}  // namespace rt
