// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// Colour values as the windows store them: 0x00BBGGRR is an explicit colour (red in the low
// byte); with the top bit set, 0x80000000 + i names system colour i of a fixed table.

#include <cstdint>

class QColor;
class QPalette;

namespace rt {

struct Color {
    std::uint32_t value = 0;
    friend constexpr bool operator==(Color, Color) = default;
};

constexpr Color rgb(int r, int g, int b) {
    return Color{static_cast<std::uint32_t>(r + 256 * g + 65536 * b)};
}

constexpr Color system_color(int index) { return Color{0x80000000u + static_cast<std::uint32_t>(index)}; }

// System colour indices used by the defaults and the programs.
namespace sys {
inline constexpr int kActiveCaption = 0x02;
inline constexpr int kWindowText = 0x08;
inline constexpr int kActiveBorder = 0x0A;
inline constexpr int kButtonFace = 0x0F;
inline constexpr int kButtonText = 0x12;
inline constexpr int kInfoBackground = 0x18;
}  // namespace sys

// The colour on screen; an unknown system colour index shows as black.
QColor to_qcolor(Color color);

// Every colour role of every group from the system colour table, so that no desktop theme
// (a dark one, say) shows through in faces, frames, texts and message boxes.
QPalette system_palette();

}  // namespace rt
