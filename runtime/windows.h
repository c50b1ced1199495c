// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// The windows' part: a program's windows (one instance each, made from its table on first use,
// owned here), which of them is the main one, the input hold, whether a handler runs and whether
// the end was asked meanwhile, and a test's end and idle hooks. It is the dispatcher the windows
// and their handlers ask (runtime/dispatch.h). One a program, held by its runtime, which hands
// it the pacer for the waits and, for each window it makes, the screen reader's part, the print
// seam and the generator.

#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/dispatch.h"
#include "runtime/form.h"
#include "runtime/input_hold.h"
#include "runtime/seams.h"

class QObject;

namespace rt {

class Accessibility;
class Generator;
class Pacer;
class PrintSeam;

class Windows final : public Dispatcher {
public:
    Windows(Pacer& pacer, Accessibility& accessibility, PrintSeam& print_seam, Generator& generator);
    // Widgets cannot outlive the application object: any left once it has gone are let go
    // (run() destroys them before, under it).
    ~Windows();
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    void dispatch(Form& form, ClickHandler handler, QWidget* button) override;
    void main_window_closed() override;
    void idle_count(std::int64_t steps) override;
    Form& form(const Window& table) override;
    void show(const Window& table) override;

    // Creates and shows the startup window, the main one: closing it ends the program.
    Form& start(const Window& startup);
    bool is_loaded(const Window& table) const;
    // Ends the program at once: the handler stops here, every window closes, the loop ends.
    [[noreturn]] void end();
    // Destroys every window (tests, and the end of run).
    void unload_all();

    // Holds the user's input while a handler runs; installed as the application object stands.
    InputHold& hold() { return hold_; }
    // What Qt's own handling of an event threw (outside any handler), reported in a message box
    // over the main window once no handler runs; the program goes on.
    void report_later(const std::exception_ptr& failure);

    // A test's hooks; each call gives back the one before.
    seams::EndHook set_end_hook(seams::EndHook hook) { return std::exchange(end_hook_, std::move(hook)); }
    seams::IdleHook set_idle_hook(seams::IdleHook hook) { return std::exchange(idle_hook_, std::move(hook)); }

private:
    Form* find(const Window& table) const;
    bool belongs_to_a_form(QObject* receiver) const;
    void flush_drawings();
    void quit();

    Pacer& pacer_;
    Form::Parts parts_;
    std::vector<std::pair<const Window*, std::unique_ptr<Form>>> loaded_;
    seams::EndHook end_hook_;
    seams::IdleHook idle_hook_;
    bool quitting_ = false;
    bool running_ = false;        // a handler is on the stack
    bool end_requested_ = false;  // by the main window's close box, while a handler runs
    Form* main_ = nullptr;
    InputHold hold_{[this](QObject* receiver) { return belongs_to_a_form(receiver); }};
};

}  // namespace rt
