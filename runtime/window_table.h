// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// A window described as plain data: one row a control, every field with the platform's default,
// so a row states only what differs. Geometry is in twips (1/1440 inch, 15 to a logical pixel),
// measured from the top-left corner of the window's client area.

#include <optional>
#include <span>
#include <string_view>

#include "runtime/color.h"

namespace rt {

// Twips per logical pixel: Qt lays out at 96 logical dots per inch.
inline constexpr double kTwipsPerPixel = 15.0;

class Form;
using ClickHandler = void (*)(Form&);

enum class Kind { CommandButton, TextBox, Label, OptionButton, Shape, PictureBox };
enum class Align { Left = 0, Right = 1, Center = 2 };
enum class ShapeKind { Rectangle = 0, Square = 1, Oval = 2, Circle = 3 };

struct Font {
    std::string_view face = "MS Sans Serif";
    double points = 8.25;
    bool bold = false;
};

struct Control {
    std::string_view name;
    Kind kind = Kind::CommandButton;
    std::string_view text;  // caption of buttons, labels and option buttons; text of a text box
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::optional<Color> back_color;
    std::optional<Color> fore_color;
    Font font;
    bool graphical = false;    // a command button painted in its back colour, picture above caption
    std::string_view picture;  // Qt resource path of a button's or picture box's image
    Align alignment = Align::Left;
    bool enabled = true;
    bool multi_line = false;
    ShapeKind shape = ShapeKind::Rectangle;
    std::optional<Color> fill_color;  // a shape is filled solid only when this is set
    // A label's text box: the label names it, for screen readers as for the eye.
    std::string_view buddy;
    // What a screen reader calls the control where its caption, or for a text box its label,
    // does not say it.
    std::string_view accessible_name;
    // What a screen reader tells of the control beyond its name: what a picture shows, the
    // unit of a box's value.
    std::string_view accessible_description;
    ClickHandler on_click = nullptr;
};

struct Window {
    std::string_view name;
    std::string_view caption;
    int width = 0;  // of the client area
    int height = 0;
    std::optional<Color> back_color;
    std::optional<Color> fore_color;
    Font font;
    std::string_view icon;  // Qt resource path
    std::span<const Control> controls;
    std::span<const std::string_view> tab_order;  // focusable controls, in order
    // The waits of its handlers are an animation: a screen reader hears that it starts, at the
    // first wait, and that it ends, when the handler returns.
    bool animated = false;
    // What a screen reader tells of the window as it opens, where its caption does not say
    // what the window is for.
    std::string_view accessible_description;
    // What the run-time text printed on the drawing area, and that printed on the shapes, is:
    // said before each when a handler's news is told.
    std::string_view printed_area_name;
    std::string_view printed_shapes_name;
};

// True when the names of the controls are unique, and the tab order and the labels' buddies
// name only real controls.
constexpr bool is_consistent(const Window& window) {
    auto has = [&](std::string_view name) {
        int count = 0;
        for (const Control& c : window.controls) count += c.name == name ? 1 : 0;
        return count;
    };
    for (const Control& c : window.controls)
        if (c.name.empty() || has(c.name) != 1) return false;
    for (std::string_view name : window.tab_order)
        if (has(name) != 1) return false;
    for (const Control& c : window.controls)
        if (!c.buddy.empty() && (c.kind != Kind::Label || has(c.buddy) != 1)) return false;
    return true;
}

}  // namespace rt
