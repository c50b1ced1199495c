// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "number_draw/form1.h"

#include <array>
#include <utility>

#include "runtime/form.h"
#include "runtime/numbers.h"
#include "runtime/random.h"

namespace vedovez {
namespace {

using rt::Number;

constexpr rt::Color kWhite{0x00FFFFFF};
constexpr rt::Color kLineColor = rt::rgb(170, 170, 255);
// The discs reach from y 1680 to 1680 + 855 = 2535, so the numbers start inside them, 220 twips
// below the top edge.
constexpr double kDiscTextY = 1900;

// Where each disc's number is printed: one-digit numbers at the base x, two-digit ones shifted
// left. Every number carries a leading blank, and the places allow for it.
struct Slot {
    double base_x;
    double shift;
};
// One entry for each number, left to right like Shape1 to Shape6. The first disc starts at 120, so
// a 7 is printed from x = 330 and a 12 from 330 - 105 = 225. Moving a disc means moving its entry
// as well.
constexpr std::array<Slot, 6> kSlots = {
    {{330, 105}, {1290, 85}, {2250, 80}, {3200, 75}, {4200, 115}, {5140, 95}}};

// Turns a computed pause into the whole count that idle_count takes; 0.37 * 2500 becomes 925.
std::int64_t whole_steps(Number n) { return static_cast<std::int64_t>(rt::int_part(n).value()); }

// i covers the first five places and j the last five, so each pair is compared at least once; i !=
// j keeps a number from matching itself.
bool has_repeat(const std::array<Number, 6>& a) {
    for (int i = 0; i < 5; ++i)
        for (int j = 1; j < 6; ++j)
            if (i != j && a[i] == a[j]) return true;
    return false;
}

void draw(rt::Form& form) {
    form.set_font_size(18);
    form.set_font_bold(true);
    form.set_fore_color(kWhite);
    form.randomize(rt::time_of_day());
    form.idle_count(whole_steps(Number(form.rnd()) * 2500));

    std::array<Number, 6> a{};
    do {
        form.cls();
        for (Number& number : a) {
            const Number x = rt::int_part(Number(form.rnd()) * 48) + 1;
            form.idle_count(whole_steps(Number(form.rnd())) + 100);
            number = x;
        }
        form.idle_count(whole_steps(a[2] * 100000));

        // The numbers in the order drawn, on one small line.
        form.set_font_size(11);
        form.set_font_bold(true);
        form.set_fore_color(kLineColor);
        form.set_current_y(1200);
        form.print({rt::tab(4), a[0], rt::tab(12), a[1], rt::tab(20), a[2], rt::tab(28), a[3], rt::tab(36),
                    a[4], rt::tab(44), a[5]});
        form.set_font_size(18);
        form.set_font_bold(true);
        form.set_fore_color(kWhite);
    } while (has_repeat(a));  // a repeat clears the window and draws all six again

    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            if (a[j] > a[j + 1]) std::swap(a[j], a[j + 1]);

    for (std::size_t k = 0; k < kSlots.size(); ++k) {
        const bool two_digits = rt::text_length(rt::number_to_text(a[k])) == 2;
        form.set_current_x(kSlots[k].base_x - (two_digits ? kSlots[k].shift : 0));
        form.set_current_y(kDiscTextY);
        form.print({a[k]});
    }
}

void close_program(rt::Form& form) { form.end(); }

// Used for the window and both labels alike, so the labels show no box of their own.
constexpr rt::Color kInfoBackground = rt::system_color(rt::sys::kInfoBackground);
constexpr rt::Font kButtonFont{.face = "MS Sans Serif", .points = 9.75, .bold = true};

// clang-format off
constexpr rt::Control disc(std::string_view name, int left, std::string_view place) {
    // The discs differ only in name, left edge and spoken place. Equal width and height keep them
    // in line with kSlots and kDiscTextY, which are fixed values and don't follow a change here.
    return {.name = name, .kind = rt::Kind::Shape, .left = left, .top = 1680, .width = 855,
            .height = 855, .shape = rt::ShapeKind::Circle, .fill_color = rt::Color{0x00C00000},
            .accessible_name = place};
}
// clang-format on

// clang-format off
constexpr rt::Control kControls[] = {
    {.name = "Command2", .kind = rt::Kind::CommandButton, .text = "Çık", .left = 3120,
     .top = 3000, .width = 1215, .height = 495, .back_color = rt::Color{0x0080C0FF},
     .font = kButtonFont, .graphical = true, .on_click = close_program},
    {.name = "Command1", .kind = rt::Kind::CommandButton, .text = "Çevir", .left = 1680,
     .top = 3000, .width = 1215, .height = 495, .back_color = rt::Color{0x0000FF00},
     .font = kButtonFont, .graphical = true, .on_click = draw},
    {.name = "Label2", .kind = rt::Kind::Label, .text = "Vedovez Loto · 2026", .left = 3650,
     .top = 4050, .width = 2175, .height = 255, .back_color = kInfoBackground,
     .fore_color = rt::Color{0x00C0E0FF}, .font = {.face = "Times New Roman", .points = 8.25}},
    {.name = "Label1", .kind = rt::Kind::Label, .text = "Vedovez Loto Programı", .left = 960,
     .top = 360, .width = 3855, .height = 495, .back_color = kInfoBackground,
     .fore_color = rt::Color{0x00C00000}, .font = {.face = "MS Sans Serif", .points = 18, .bold = true}},
    disc("Shape6", 4920, "6. sayı dairesi"),
    disc("Shape5", 3960, "5. sayı dairesi"),
    disc("Shape4", 3000, "4. sayı dairesi"),
    disc("Shape3", 2040, "3. sayı dairesi"),
    disc("Shape2", 1080, "2. sayı dairesi"),
    disc("Shape1", 120, "1. sayı dairesi"),
};
// clang-format on

constexpr std::string_view kTabOrder[] = {"Command1", "Command2"};

}  // namespace

// clang-format off
constexpr rt::Window kForm1{.name = "Form1", .caption = "                           SAYISAL LOTO",
                            .width = 5910, .height = 4275, .back_color = kInfoBackground,
                            .controls = kControls, .tab_order = kTabOrder,
                            .printed_area_name = "Çekilen sayılar", .printed_shapes_name = "Sıralı"};
// clang-format on
static_assert(rt::is_consistent(kForm1));
// The blanks in front belong to the title: 27 of them and the 12 characters of SAYISAL LOTO make
// 39. The check stops the build if an edit trims them.
static_assert(kForm1.caption.size() == 39);

}  // namespace vedovez
