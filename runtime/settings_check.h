// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// Settings of the user's that would leave the window unusable, refused with a word: Qt takes a
// scale factor or a font resolution of any value (a negative scale crashes it, a zero one makes
// a window of one pixel, a resolution of 1 makes every text invisible).

namespace rt {

// Ignores QT_SCALE_FACTOR and QT_FONT_DPI when they are no sensible number, naming them: before
// the application object reads them. Everything else of Qt's environment is left as it is.
void refuse_odd_display_settings();

}  // namespace rt
