#pragma once

// The face names the windows ask for, mapped to metric-compatible free fonts.

#include <QFont>

#include "runtime/window_table.h"

namespace rt {

// Must run before the first widget is created.
void install_font_substitutions();

QFont make_font(const Font& font);

}  // namespace rt
