// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "pressure_loss/form1.h"

#include "runtime/form.h"
#include "runtime/numbers.h"

namespace headloss {
namespace {

// The buttons' handlers, after the table: they name its controls.
void calculate(rt::Form& form);
void close_program(rt::Form&);

constexpr rt::Font kArial{.face = "Arial", .points = 9.75};
// Marks the result row, its label, value and unit, apart from the input rows, which use kArial.
constexpr rt::Font kArialBold{.face = "Arial", .points = 9.75, .bold = true};
constexpr rt::Font kButtonFont{.face = "MS Sans Serif", .points = 12, .bold = true};

// clang-format off
constexpr rt::Control kControls[] = {
    {.name = "Text4", .kind = rt::Kind::TextBox, .text = "", .left = 2880, .top = 960,
     .width = 1095, .height = 360, .font = kArialBold, .alignment = rt::Align::Right,
     .accessible_name = "Sonuç: yerel basınç düşümü", .accessible_description = "mmSS"},
    {.name = "Text2", .kind = rt::Kind::TextBox, .text = "5", .left = 2880, .top = 600,
     .width = 1095, .height = 360, .font = kArial, .alignment = rt::Align::Center},
    {.name = "Text1", .kind = rt::Kind::TextBox, .text = "1.0", .left = 2880, .top = 240,
     .width = 1095, .height = 360, .font = kArial, .alignment = rt::Align::Center},
    {.name = "Command2", .kind = rt::Kind::CommandButton, .text = "Çık", .left = 2640,
     .top = 1560, .width = 1575, .height = 975, .font = kButtonFont, .graphical = true,
     .picture = ":/headloss/door.ico", .on_click = close_program},
    {.name = "Command1", .kind = rt::Kind::CommandButton, .text = "Hesapla", .left = 960,
     .top = 1560, .width = 1575, .height = 975, .font = kButtonFont, .graphical = true,
     .picture = ":/headloss/tap.ico", .on_click = calculate},
    {.name = "Label3", .kind = rt::Kind::Label, .text = "mmSS", .left = 4080, .top = 990,
     .width = 975, .height = 255, .font = kArialBold},
    {.name = "Label4", .kind = rt::Kind::Label, .text = "Yerel basınç düşümü ( Z ) :",
     .left = 210, .top = 990, .width = 2535, .height = 360, .font = kArialBold, .buddy = "Text4"},
    {.name = "Label2", .kind = rt::Kind::Label, .text = "Toplam kısi :", .left = 1620,
     .top = 585, .width = 1215, .height = 360, .font = kArial, .buddy = "Text2"},
    {.name = "Label1", .kind = rt::Kind::Label, .text = "Su hızı  (m/s)  :", .left = 1395,
     .top = 225, .width = 1455, .height = 360, .font = kArial, .buddy = "Text1"},
};
// clang-format on

constexpr std::string_view kTabOrder[] = {"Command1", "Command2", "Text1", "Text2", "Text4"};

constexpr auto kText1 = rt::text_box(kControls, "Text1");  // v, m/s
constexpr auto kText2 = rt::text_box(kControls, "Text2");  // ζ
constexpr auto kText4 = rt::text_box(kControls, "Text4");  // Z, mm

// Z = ζ·v²/(2g) in metres of water column, shown in millimetres. g is taken as 10 m/s².
void calculate(rt::Form& form) {
    const rt::Number v = rt::text_to_number(form.text(kText1));
    const rt::Number zeta = rt::text_to_number(form.text(kText2));
    rt::Number z = (zeta * rt::power(v, 2)) / (2 * 10.0);
    z = 1000 * z;
    form.set_text(kText4, rt::format_fixed2(z));
}

void close_program(rt::Form& form) { form.end(); }

}  // namespace

// clang-format off
constexpr rt::Window kForm1{.name = "Form1", .caption = " headloss Hesabı", .width = 4890,
                            .height = 2790, .icon = ":/headloss/tap.ico", .controls = kControls,
                            .tab_order = kTabOrder,
                            .accessible_description = "Yerel basınç düşümü hesabı: su hızı ve toplam kısi girilir, "
                                                      "Hesapla sonucu mmSS olarak verir"};
// clang-format on
static_assert(rt::is_consistent(kForm1));

}  // namespace headloss
