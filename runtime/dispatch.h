// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// What a window's controls and its handlers ask of the program that owns the windows
// (rt::Windows, windows.h): a click to run, the close of the main window, a wait, another
// window, the end. An interface, so that the windows need neither the header nor, when linked,
// the code of what owns them.

#include <cstdint>

#include "runtime/window_table.h"

class QWidget;

namespace rt {

class Form;

// Thrown to leave the handler at once; caught by dispatch. By end, and by a wait when the
// program is to end, it ends the program too; by a wait that a test cuts short, it does not.
struct HandlerStop {
    bool ends_program = true;
};

class Dispatcher {
public:
    // Runs a Click handler. A run-time error stops it and is reported in a message box once it
    // has stopped; the program goes on with every box as the handler left it. Input that arrives
    // while a handler runs (a click, a key, or another handler's call) takes its turn afterwards,
    // in its order: no handler starts while another runs. A click kept so is dropped if its
    // button (the one clicked) has been dimmed by its turn, as a dimmed button refuses a click.
    virtual void dispatch(Form& form, ClickHandler handler, QWidget* button) = 0;

    // The main window was closed (its close box, or the desktop's logout). The program ends, at
    // once if no handler runs, else at the handler's wait, as at end there.
    virtual void main_window_closed() = 0;

    // The counted idle loop of a handler: everything drawn so far is pushed to the screen, then
    // the steps are waited for on the schedule, serving the desktop. When the program is asked to
    // end meanwhile (its main window's close box), the handler ends here, as at end.
    virtual void idle_count(std::int64_t steps) = 0;

    // The window's one instance, created (hidden) on first use.
    virtual Form& form(const Window& table) = 0;
    // Shows the window, a further one cascaded from the main one.
    virtual void show(const Window& table) = 0;

protected:
    ~Dispatcher() = default;
};

}  // namespace rt
