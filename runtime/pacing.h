#pragma once

// The counted idle loop the handlers pace their drawings with. One step is a fixed real
// duration (2,555,555 steps are 0.1 s) on every machine; the thread sleeps instead of spinning,
// and consecutive waits keep to one schedule of deadlines so their errors do not add up.
// Events that arrive meanwhile stay queued and are handled after the handler returns.

#include <chrono>
#include <cstdint>
#include <functional>

namespace rt {

inline constexpr std::int64_t kStepsPerTenthSecond = 2'555'555;

std::chrono::nanoseconds steps_duration(std::int64_t steps);

// Everything drawn so far is pushed to the screen, then the thread waits for the steps.
void idle_count(std::int64_t steps);

// Sleeps for the steps on the schedule, without pushing drawings.
void sleep_steps(std::int64_t steps);

// Test and benchmark seam: while set, idle_count calls the hook (after pushing the drawings)
// instead of sleeping.
using IdleHook = std::function<void(std::int64_t steps)>;
IdleHook set_idle_hook(IdleHook hook);

// An idle hook may throw this to cut the running handler short, as if it had returned there
// (tests that drive a long animation many times over).
struct CutShort {};

}  // namespace rt
