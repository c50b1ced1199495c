// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/window_table.h"

namespace vedovez {

// The number-lottery window: six discs, "Çevir" draws and sorts six numbers into them.
extern const rt::Window kForm1;

}  // namespace vedovez
