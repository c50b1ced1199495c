// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

#include "runtime/window_table.h"

namespace rotovane {

// The help window: a picture of the compressor, a contact line and "Geri dön".
extern const rt::Window kForm2;

}  // namespace rotovane
