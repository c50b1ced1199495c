// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/window_table.h"

namespace headloss {

// The local pressure-loss window: velocity and loss coefficient in, pressure drop out.
extern const rt::Window kForm1;

}  // namespace headloss
