// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "four_ops/form1.h"

#include "runtime/form.h"
#include "runtime/numbers.h"

namespace fourops {
namespace {

// The buttons' handlers, after the table: they name its controls.
void compute(rt::Form& form);
void close_program(rt::Form&);

// Shared by all ten controls, so a new size here has to fit the smallest of the boxes, not just
// the buttons.
constexpr rt::Font kFont{.face = "MS Sans Serif", .points = 24};

// clang-format off
constexpr rt::Control kControls[] = {
    {.name = "Command2", .kind = rt::Kind::CommandButton, .text = "&ÇIKIŞ", .left = 4560,
     .top = 2640, .width = 1935, .height = 975, .back_color = rt::Color{0x000000FF},
     .font = kFont, .graphical = true, .on_click = close_program},
    {.name = "Command1", .kind = rt::Kind::CommandButton, .text = "İŞLEM &YAP", .left = 840,
     .top = 2640, .width = 3135, .height = 975, .back_color = rt::Color{0x0000C000},
     .font = kFont, .graphical = true, .on_click = compute},
    {.name = "Text3", .kind = rt::Kind::TextBox, .text = "Text3", .left = 5760, .top = 720,
     .width = 1335, .height = 735, .font = kFont,
     .accessible_name = "Sonuç"},
    {.name = "Text2", .kind = rt::Kind::TextBox, .text = "Text2", .left = 3360, .top = 720,
     .width = 1455, .height = 735, .fore_color = rt::Color{0x00008000}, .font = kFont,
     .accessible_name = "İkinci sayı"},
    {.name = "Option4", .kind = rt::Kind::OptionButton, .text = "/", .left = 2400, .top = 1560,
     .width = 735, .height = 615, .font = kFont,
     .accessible_name = "Bölme (/)"},
    {.name = "Option3", .kind = rt::Kind::OptionButton, .text = "*", .left = 2400, .top = 1080,
     .width = 855, .height = 495, .back_color = rt::Color{0x0000FFFF}, .font = kFont,
     .accessible_name = "Çarpma (*)"},
    {.name = "Option2", .kind = rt::Kind::OptionButton, .text = "-", .left = 2400, .top = 600,
     .width = 735, .height = 495, .back_color = rt::Color{0x0000FF00}, .font = kFont,
     .accessible_name = "Çıkarma (-)"},
    {.name = "Option1", .kind = rt::Kind::OptionButton, .text = "+", .left = 2400, .top = 120,
     .width = 735, .height = 495, .back_color = rt::system_color(rt::sys::kActiveBorder),
     .font = kFont,
     .accessible_name = "Toplama (+)"},
    {.name = "Text1", .kind = rt::Kind::TextBox, .text = "Text1", .left = 600, .top = 720,
     .width = 1455, .height = 735, .fore_color = rt::Color{0x000000FF}, .font = kFont,
     .accessible_name = "Birinci sayı"},
    {.name = "Label1", .kind = rt::Kind::Label, .text = "=", .left = 5160, .top = 840,
     .width = 495, .height = 495, .font = kFont},
};
// clang-format on

// Left to right along the equation.
constexpr std::string_view kTabOrder[] = {"Text1", "Option1", "Option2",  "Option3", "Option4",
                                          "Text2", "Text3",   "Command1", "Command2"};

constexpr auto kText1 = rt::text_box(kControls, "Text1");
constexpr auto kText2 = rt::text_box(kControls, "Text2");
constexpr auto kText3 = rt::text_box(kControls, "Text3");
constexpr auto kOption1 = rt::option_button(kControls, "Option1");  // +
constexpr auto kOption2 = rt::option_button(kControls, "Option2");  // -
constexpr auto kOption3 = rt::option_button(kControls, "Option3");  // *
constexpr auto kOption4 = rt::option_button(kControls, "Option4");  // /

void compute(rt::Form& form) {
    const rt::Number a = rt::text_to_number(form.text(kText1));
    const rt::Number b = rt::text_to_number(form.text(kText2));
    rt::Value result;  // stays empty when no operator is chosen
    if (form.value(kOption1))
        result = a + b;
    else if (form.value(kOption2))
        result = a - b;
    else if (form.value(kOption3))
        result = a * b;
    else if (form.value(kOption4))
        result = a / b;
    form.set_text(kText3, rt::number_to_text(result));
}

void close_program(rt::Form& form) { form.end(); }

}  // namespace

// clang-format off
constexpr rt::Window kForm1{.name = "Form1", .caption = "Form1", .width = 7575, .height = 4545,
                            .back_color = rt::Color{0x0000FFFF},
                            .fore_color = rt::system_color(rt::sys::kActiveCaption),
                            .controls = kControls, .tab_order = kTabOrder,
                            .accessible_description = "Dört işlem: iki sayı ve bir işlem seçilir, İŞLEM YAP sonucu verir"};
// clang-format on
static_assert(rt::is_consistent(kForm1));

}  // namespace fourops
