// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/window_table.h"

namespace fourops {

// The four-operation window, laid out as an equation: operand, operator, operand, result.
extern const rt::Window kForm1;

}  // namespace fourops
