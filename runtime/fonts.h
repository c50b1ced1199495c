#pragma once

// The face names the windows ask for, mapped to metric-compatible free fonts.

#include <QFont>

#include "window_table.h"

namespace rt {

// Must run before the first widget is created.
void install_font_substitutions();

// Twips per logical pixel: Qt lays out at 96 logical dots per inch.
inline constexpr double kTwipsPerPixel = 15.0;

QFont make_font(const Font& font);

}  // namespace rt
