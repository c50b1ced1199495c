// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/numbers.h"
#include "runtime/window_table.h"

namespace rotovane {

// The main window: a white drawing area with the buttons "Çalış", "Kapat" and "Yardım".
extern const rt::Window kForm1;

// Where the animation draws the piston and the vane when the piston stands at an angle.
struct Picture {
    rt::Number piston_x;  // centre of the piston, twips
    rt::Number piston_y;
    rt::Number vane_bottom;  // the vane runs from this y up by its length
    rt::Number vane_top;
};
Picture picture_at(int degrees);

}  // namespace rotovane
