// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/seams.h"

#include "runtime/program.h"
#include "runtime/runtime.h"

namespace rt {
namespace seams {
namespace {

// The tests' runtime: the newest OwnRuntime's, else the one made at the first use.
Runtime* tests_runtime = nullptr;

}  // namespace

Runtime& runtime() {
    // Left on purpose: see seams.h.
    if (tests_runtime == nullptr) tests_runtime = new Runtime;
    return *tests_runtime;
}

// previous_ is null when nothing has asked for a runtime yet; after this one ends, the next
// runtime() call then makes the lasting one.
OwnRuntime::OwnRuntime() : runtime_(std::make_unique<Runtime>()), previous_(tests_runtime) {
    tests_runtime = runtime_.get();
}

// This body runs before runtime_ is destroyed, so runtime() already gives the one before while
// this one's windows end. End them newest first: with A made, then B, ending A first would leave B
// to put back a pointer to A's destroyed runtime.
OwnRuntime::~OwnRuntime() { tests_runtime = previous_; }

namespace detail {
// A guard comes here twice, with its hook and later with the one it replaced, and runtime() is
// looked up each time. Both calls must find the same runtime, so a guard made inside an
// OwnRuntime's life must end inside it too.
IdleHook set_idle_hook(IdleHook hook) { return runtime().windows().set_idle_hook(std::move(hook)); }
RandomSource set_random_source(RandomSource source) {
    return runtime().generator().set_source(std::move(source));
}
EndHook set_end_hook(EndHook hook) { return runtime().windows().set_end_hook(std::move(hook)); }
PrintObserver set_print_observer(PrintObserver observer) {
    return runtime().print_seam().set_observer(std::move(observer));
}
}  // namespace detail

}  // namespace seams

// The argument selects the overload taking a Runtime, so this does not call itself.
void prepare_application() { prepare_application(seams::runtime()); }
Form& start(const Window& startup) { return seams::runtime().windows().start(startup); }
Form& form(const Window& table) { return seams::runtime().windows().form(table); }
bool is_loaded(const Window& table) { return seams::runtime().windows().is_loaded(table); }
void show(const Window& table) { seams::runtime().windows().show(table); }
void unload_all() { seams::runtime().windows().unload_all(); }
void idle_count(std::int64_t steps) { seams::runtime().windows().idle_count(steps); }
void end() { seams::runtime().windows().end(); }
void randomize(double seed) { seams::runtime().generator().randomize(seed); }
float rnd() { return seams::runtime().generator().rnd(); }

}  // namespace rt
