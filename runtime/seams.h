// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// What tests and the benchmark put in place of the runtime's own: the waits of the handlers,
// the random numbers, the end of the program, and an observer of printed text. Each is set by a
// guard that puts back what was there before when it goes out of scope, so that no test can
// leave one behind for the next. And the runtime a test's windows belong to, with the program's
// operations on it (a program's handlers have those on their form). Programs never use these:
// they are in a library of their own (runtime_seams), which only the tests and the benchmark link.

#if defined(RT_PROGRAM_CODE)
#error "for the runtime and its tests only: a program names its controls by the references of runtime/window_table.h"
#endif

#include <QString>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace rt {

class Form;
class Runtime;
struct Window;

namespace seams {

// The runtime of a test's windows: the newest OwnRuntime's alive, else one made at the first use,
// which stays until the process ends (a test's unload_all destroys its windows). The runtime's
// own code never asks for it: it hands its parts to who uses them.
Runtime& runtime();

// A runtime of a test's own while it lives: windows of its own, ended with it; the one before is
// the test's again, its windows as they were.
class OwnRuntime {
public:
    OwnRuntime();
    ~OwnRuntime();
    OwnRuntime(const OwnRuntime&) = delete;
    OwnRuntime& operator=(const OwnRuntime&) = delete;

private:
    std::unique_ptr<Runtime> runtime_;
    Runtime* previous_;
};

// What the handler does after a wait whose steps the idle hook took instead of waiting: go on,
// or stop there as if it had returned (tests that run a long animation many times over).
enum class AfterWait { GoOn, CutShort };

using IdleHook = std::function<AfterWait(std::int64_t steps)>;
using RandomSource = std::function<float()>;
using EndHook = std::function<void()>;
using PrintObserver = std::function<void(const Form&, const QString& text, double x, double y)>;

namespace detail {
IdleHook set_idle_hook(IdleHook hook);
RandomSource set_random_source(RandomSource source);
EndHook set_end_hook(EndHook hook);
PrintObserver set_print_observer(PrintObserver observer);

template <typename Hook, Hook (*set)(Hook)>
class Guard {
public:
    explicit Guard(Hook hook) : previous_(set(std::move(hook))) {}
    ~Guard() { set(std::move(previous_)); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    Hook previous_;
};
}  // namespace detail

// While it lives, idle_count pushes the drawings, calls the hook instead of waiting, then serves
// what the desktop has sent so far. A hook that returns nothing lets the handler go on.
class IdleHookGuard : public detail::Guard<IdleHook, &detail::set_idle_hook> {
public:
    template <typename F>
    requires std::invocable<F&, std::int64_t>
    explicit IdleHookGuard(F hook) : Guard(wrap(std::move(hook))) {}

private:
    template <typename F>
    static IdleHook wrap(F hook) {
        if constexpr (std::is_void_v<std::invoke_result_t<F&, std::int64_t>>)
            return [hook = std::move(hook)](std::int64_t steps) mutable {
                hook(steps);
                return AfterWait::GoOn;
            };
        else
            return hook;
    }
};

// While it lives, rnd returns what the source gives instead of the generator's numbers.
using RandomSourceGuard = detail::Guard<RandomSource, &detail::set_random_source>;
// While it lives, end calls the hook after closing the windows instead of leaving the event loop.
using EndHookGuard = detail::Guard<EndHook, &detail::set_end_hook>;
// While it lives, the observer is told of every text Print writes, at its position in twips,
// and of every Cls (with an empty text).
using PrintObserverGuard = detail::Guard<PrintObserver, &detail::set_print_observer>;

}  // namespace seams

// The program's operations on the test's runtime (seams::runtime()), as runtime/windows.h has them.
void prepare_application();
Form& start(const Window& startup);
Form& form(const Window& table);
bool is_loaded(const Window& table);
void show(const Window& table);
void unload_all();
// As a handler's own on its form: the counted idle loop, the end, the program's generator.
void idle_count(std::int64_t steps);
[[noreturn]] void end();
void randomize(double seed);
float rnd();

}  // namespace rt
