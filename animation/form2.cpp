// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "animation/form2.h"

#include "animation/form1.h"
#include "runtime/form.h"

namespace rotovane {
namespace {

void go_back(rt::Form& form) {
    form.hide();
    form.other(kForm1).refresh();
}

// clang-format off
constexpr rt::Control kControls[] = {
    {.name = "Picture1", .kind = rt::Kind::PictureBox, .left = 3840, .top = 120, .width = 2775,
     .height = 3615, .picture = ":/rotovane/compressor.jpg",
     .accessible_name = "Kompresör kesiti",
     .accessible_description =
         "Başlık: Döner pistonlu kompresör kesiti. Ortada gövde içinde silindir, silindirin içinde "
         "eksantrik üzerinde piston, merkezinde mil. Üstte yuvasında palet, üzerinde yay. Yazılar: "
         "üstte solda yay, sağda palet; onların altında solda emme, sağda basma ağzı; sağda ortada "
         "mil; altta solda silindir, sağda piston. En altta rotovane."},
    {.name = "Command1", .kind = rt::Kind::CommandButton, .text = "Geri dön", .left = 720,
     .top = 2280, .width = 2175, .height = 975, .back_color = rt::Color{0x00FFFF80},
     .font = {.face = "Arial", .points = 12, .bold = true}, .graphical = true, .on_click = go_back},
    {.name = "Text1", .kind = rt::Kind::TextBox, .text = "destek@example.org\r\n",
     .left = 360, .top = 1320, .width = 3015, .height = 495, .fore_color = rt::Color{0x00FF0000},
     .font = {.face = "MS Sans Serif", .points = 13.5}, .enabled = false, .multi_line = true,
     .accessible_name = "İletişim adresi"},
};
// clang-format on

constexpr std::string_view kTabOrder[] = {"Text1", "Command1", "Picture1"};

}  // namespace

// clang-format off
constexpr rt::Window kForm2{.name = "Form2", .caption = "Yardım", .width = 6990, .height = 4065,
                            .controls = kControls, .tab_order = kTabOrder};
// clang-format on
static_assert(rt::is_consistent(kForm2));

}  // namespace rotovane
