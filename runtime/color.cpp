// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/color.h"

#include <QColor>
#include <QPalette>
#include <array>
#include <utility>

namespace rt {
namespace {

// The desktop's default system colours, as 0xRRGGBB, by index.
constexpr std::array<std::uint32_t, 31> kSystemColors = {
    0xC8C8C8,  // 0 scroll bar
    0x000000,  // 1 desktop
    0x99B4D1,  // 2 active title bar
    0xBFCDDB,  // 3 inactive title bar
    0xF0F0F0,  // 4 menu
    0xFFFFFF,  // 5 window background
    0x646464,  // 6 window frame
    0x000000,  // 7 menu text
    0x000000,  // 8 window text
    0x000000,  // 9 title bar text
    0xB4B4B4,  // 10 active border
    0xF4F7FC,  // 11 inactive border
    0xABABAB,  // 12 application workspace
    0x0078D7,  // 13 highlight
    0xFFFFFF,  // 14 highlighted text
    0xF0F0F0,  // 15 button face
    0xA0A0A0,  // 16 button shadow
    0x6D6D6D,  // 17 disabled text
    0x000000,  // 18 button text
    0x000000,  // 19 inactive title bar text
    0xFFFFFF,  // 20 button highlight
    0x696969,  // 21 button dark shadow
    0xE3E3E3,  // 22 button light
    0x000000,  // 23 tooltip text
    0xFFFFE1,  // 24 tooltip background
    0x000000,  // 25 (unused)
    0x0066CC,  // 26 hot-tracked item
    0xB9D1EA,  // 27 active title bar gradient
    0xD7E4F2,  // 28 inactive title bar gradient
    0x3399FF,  // 29 menu highlight
    0xF0F0F0,  // 30 menu bar
};

}  // namespace

QColor to_qcolor(Color color) {
    if (color.value & 0x80000000u) {
        const std::uint32_t index = color.value & 0x7FFFFFFFu;
        if (index >= kSystemColors.size()) return QColor(Qt::black);
        return QColor::fromRgb(kSystemColors[index]);
    }
    return QColor(int(color.value & 0xFF), int((color.value >> 8) & 0xFF), int((color.value >> 16) & 0xFF));
}

QPalette system_palette() {
    auto sys = [](int index) { return to_qcolor(system_color(index)); };
    QPalette palette(sys(15), sys(15));  // derives every role from the button face
    constexpr std::pair<QPalette::ColorRole, int> kRoles[] = {
        {QPalette::Window, 15},
        {QPalette::WindowText, 8},
        {QPalette::Base, 5},
        {QPalette::AlternateBase, 22},
        {QPalette::ToolTipBase, 24},
        {QPalette::ToolTipText, 23},
        {QPalette::PlaceholderText, 17},
        {QPalette::Text, 8},
        {QPalette::Button, 15},
        {QPalette::ButtonText, 18},
        {QPalette::BrightText, 14},
        {QPalette::Light, 20},
        {QPalette::Midlight, 22},
        {QPalette::Mid, 16},
        {QPalette::Dark, 16},
        {QPalette::Shadow, 21},
        {QPalette::Highlight, 13},
        {QPalette::HighlightedText, 14},
        {QPalette::Link, 26},
        {QPalette::LinkVisited, 26},
    };
    for (const auto& [role, index] : kRoles) palette.setColor(role, sys(index));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, sys(17));
    // Set every role explicitly, the derived ones too: a role left unset would be taken from
    // the desktop's theme.
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            if (r != QPalette::NoRole) palette.setColor(g, r, palette.color(g, r));
        }
    return palette;
}

}  // namespace rt
