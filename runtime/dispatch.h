// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// What a window's controls hand to the program (defined with it, in program.cpp): a click to
// run and the close of the main window. Apart from program.h, so that the windows do not
// include the program that owns them.

#include "runtime/window_table.h"

class QWidget;

namespace rt {

class Form;

// The main window was closed (its close box, or the desktop's logout). The program ends, at
// once if no handler runs, else at the handler's wait, as at end there.
void main_window_closed();

// Runs a Click handler. A run-time error stops it and is reported in a message box once it has
// stopped; the program goes on with every box as the handler left it. Input that arrives
// while a handler runs (a click, a key, or another handler's call) takes its turn afterwards,
// in its order: no handler starts while another runs. A click kept so is dropped if its
// button (the one clicked) has been dimmed by its turn, as a dimmed button refuses a click.
void dispatch(Form& form, ClickHandler handler, QWidget* button);

}  // namespace rt
