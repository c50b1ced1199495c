#pragma once

// The faces the windows ask for, as metric-compatible free fonts.

#include <QFont>

#include "runtime/window_table.h"

namespace rt {

QFont make_font(const Font& font);

}  // namespace rt
