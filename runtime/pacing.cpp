#include "pacing.h"

#include <thread>
#include <utility>

#include "program.h"

namespace rt {
namespace {

struct Pacer {
    std::chrono::steady_clock::time_point deadline{};
    IdleHook hook;
};

Pacer& pacer() {
    static Pacer instance;
    return instance;
}

// A deadline missed by more than this starts a new schedule (a new click, not a late picture).
constexpr auto kScheduleSlack = std::chrono::milliseconds(20);

}  // namespace

std::chrono::nanoseconds steps_duration(std::int64_t steps) {
    return std::chrono::nanoseconds(
        static_cast<std::int64_t>(double(steps) * (1e8 / double(kStepsPerTenthSecond))));
}

void sleep_steps(std::int64_t steps) {
    if (steps <= 0) return;
    Pacer& p = pacer();
    const auto now = std::chrono::steady_clock::now();
    if (p.deadline + kScheduleSlack < now) p.deadline = now;
    p.deadline += steps_duration(steps);
    std::this_thread::sleep_until(p.deadline);
}

void idle_count(std::int64_t steps) {
    if (steps <= 0) return;
    flush_drawings();
    if (const IdleHook& hook = pacer().hook)
        hook(steps);
    else
        sleep_steps(steps);
}

IdleHook set_idle_hook(IdleHook hook) { return std::exchange(pacer().hook, std::move(hook)); }

}  // namespace rt
