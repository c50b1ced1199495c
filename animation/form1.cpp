// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "animation/form1.h"

#include <cstdint>

#include "animation/form2.h"
#include "runtime/form.h"

namespace rotovane {
namespace {

// Geometry in twips, angles in degrees.
constexpr double kX0 = 4000;  // centre of the cylinder
// Twip y values grow downwards, so subtracting from kY0 moves a point up; the top of the cylinder
// is at 4000 - 2060 = 1940.
constexpr double kY0 = 4000;
constexpr double kCylinderRadius = 2060;
constexpr double kEccentricity = 515;   // of the piston centre from the cylinder centre
constexpr double kStillRadius = 1470;   // the piston in the two still pictures
// Together with kEccentricity this must stay below kCylinderRadius: 515 + 1475 = 1990 leaves 70
// twips to the cylinder's outline, and the line thickness has to fit in there too, or the white
// redraw would eat into the cylinder.
constexpr double kPistonRadius = 1475;  // the moving piston, and the vane formula's length
constexpr double kVaneLength = 1400;
constexpr double kPi = 3.141592654;  // the value every angle conversion uses
// Gives 360 / 15 = 24 pictures a revolution. The loop in animate ends at the literal 345, one step
// short of the full circle, so both have to change together.
constexpr int kAngleStep = 15;
constexpr int kRevolutions = 10;
constexpr std::int64_t kStillPause = 999777;  // idle steps
constexpr std::int64_t kPicturePause = 2555555;

constexpr rt::Color kHousing = rt::rgb(25, 125, 50);
// Erasing means drawing again in this colour, so it has to equal the back_color of kForm1.
constexpr rt::Color kWhite = rt::rgb(255, 255, 255);
constexpr rt::Color kPiston = rt::rgb(0, 0, 255);
constexpr rt::Color kVane = rt::rgb(255, 0, 0);

// The vane keeps to the cylinder's vertical axis, so only its y values come from the picture.
// Calling this twice with the same picture and radius, the second time with both colours white,
// removes what the first call drew.
void draw_picture(rt::Form& form, const Picture& p, double radius, rt::Color piston, rt::Color vane) {
    form.circle(p.piston_x.value(), p.piston_y.value(), radius, piston);
    form.line(kX0, p.vane_bottom.value(), kX0, p.vane_top.value(), vane);
}

void animate(rt::Form& form) {
    form.set_draw_width(6);
    form.circle(kX0, kY0, kCylinderRadius);  // the cylinder, in the window's foreground colour
    form.set_draw_width(5);
    // The vane housing, then the slot: its white lower edge opens the housing and the cylinder.
    form.line(kX0 - 90, kY0 - kCylinderRadius, kX0 + 100, kY0 - kCylinderRadius - 1500, kHousing,
              rt::LineKind::Box);
    form.line(kX0 - 2, kY0 - kCylinderRadius, kX0 + 10, kY0 - kCylinderRadius - 1400, kWhite,
              rt::LineKind::Box);

    const Picture still = picture_at(0);
    draw_picture(form, still, kStillRadius, kPiston, kVane);
    form.idle_count(kStillPause);
    draw_picture(form, still, kStillRadius, kWhite, kWhite);

    for (int revolution = 1; revolution <= kRevolutions; ++revolution) {
        form.set_draw_width(5);
        for (int theta = 0; theta <= 345; theta += kAngleStep) {
            const Picture p = picture_at(theta);
            draw_picture(form, p, kPistonRadius, kPiston, kVane);
            form.idle_count(kPicturePause);
            draw_picture(form, p, kPistonRadius, kWhite, kWhite);
        }
    }
    draw_picture(form, still, kStillRadius, kPiston, kVane);
}

void close_program(rt::Form& form) { form.end(); }

void show_help(rt::Form& form) { form.show(kForm2); }

constexpr rt::Font kButtonFont{.face = "MS Sans Serif", .points = 9.75, .bold = true};

// clang-format off
constexpr rt::Control kControls[] = {
    {.name = "Command3", .kind = rt::Kind::CommandButton, .text = "Yardım",
     .left = 120, .top = 840, .width = 975, .height = 495, .back_color = rt::Color{0x00C0C000},
     .font = kButtonFont, .graphical = true, .on_click = show_help},
    {.name = "Command2", .kind = rt::Kind::CommandButton, .text = "Kapat",
     .left = 1320, .top = 120, .width = 975, .height = 495, .back_color = rt::Color{0x000000FF},
     .font = kButtonFont, .graphical = true, .on_click = close_program},
    {.name = "Command1", .kind = rt::Kind::CommandButton, .text = "Çalış",
     .left = 120, .top = 120, .width = 975, .height = 495, .back_color = rt::Color{0x0080FF80},
     .font = kButtonFont, .graphical = true, .on_click = animate},
};
// clang-format on

constexpr std::string_view kTabOrder[] = {"Command1", "Command2", "Command3"};

}  // namespace

Picture picture_at(int degrees) {
    using rt::Number;
    // Degrees to radians: 90 * 2 * kPi / 360 is about 1.5708. With that angle the piston centre
    // comes to about (4000, 3485), which is 515 twips straight above the cylinder centre.
    const Number theta = Number(degrees) * 2 * kPi / 360;
    const Number phi = rt::atan(theta / rt::sqrt(rt::abs(1 - theta * theta)));
    const Number s = kEccentricity * rt::sin(theta) + kPistonRadius * rt::cos(phi * 2 * kPi / 360);
    const Number bottom = kY0 - s;
    return Picture{.piston_x = kX0 + kEccentricity * rt::cos(theta),
                   .piston_y = kY0 - kEccentricity * rt::sin(theta),
                   .vane_bottom = bottom,
                   .vane_top = bottom - kVaneLength};
}

// clang-format off
constexpr rt::Window kForm1{.name = "Form1", .caption = "Form1", .width = 6645, .height = 6450,
                            .back_color = rt::Color{0x00FFFFFF}, .controls = kControls,
                            .tab_order = kTabOrder, .animated = true,
                            .accessible_description = "Döner pistonlu kompresörün çalışma animasyonu"};
// clang-format on
static_assert(rt::is_consistent(kForm1));

}  // namespace rotovane
