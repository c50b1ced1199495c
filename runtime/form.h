// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// A window built from its table, with what the handlers do to it: read and write the texts of
// its boxes, ask its option buttons, show, hide and repaint it, and draw on it at run time; and,
// for its handlers, the program's own: its waits, its other windows, its random numbers, its end.
//
// Run-time drawing lies above the window's shapes and labels and below its other controls. It
// is kept until Cls or Refresh clears it; each drawing operation reaches the screen before the
// handler's next wait, or when the handler returns.

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

#include "runtime/color.h"
#include "runtime/numbers.h"
#include "runtime/window_table.h"

class QWidget;

namespace rt {

class Accessibility;
class Dispatcher;
class FormWindow;
class Generator;
class PrintSeam;
class Surface;

// A tab item of Print: moves to character column n (columns count from 1 at the left edge).
struct Tab {
    int column;
};
constexpr Tab tab(int column) { return Tab{column}; }

// One item of Print: a number (written as sign place, digits, blank), a text, or a tab.
using PrintItem = std::variant<Number, QString, Tab>;

enum class LineKind { Segment, Box };

class Form {
public:
    // What a window is handed by the program that makes it (rt::Windows), for as long as it lives.
    struct Parts {
        Dispatcher& program;
        Accessibility& accessibility;
        PrintSeam& print_seam;
        Generator& generator;
    };
    Form(const Window& table, Parts parts);
    ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const Window& table() const { return table_; }

    // A handler names its window's controls by references made from the table when compiled
    // (runtime/window_table.h); one of another window's table is a fault found on its first use.
    QString text(TextBoxRef box) const;
    void set_text(TextBoxRef box, const QString& text);
    bool value(OptionRef option_button) const;

    void show();
    void hide();
    void refresh();  // repaints now; run-time drawing is gone
    // The startup window: closing it ends the program, whatever other windows are loaded.
    void set_ends_program_on_close(bool ends);

    // Drawing state.
    void set_draw_width(int pixels);
    void set_fore_color(Color color);
    void set_font_size(double points);
    void set_font_bold(bool bold);
    void set_current_x(double twips);
    void set_current_y(double twips);
    double current_x() const;
    double current_y() const;
    double column_width() const;  // of Print's tab columns in the current font, twips

    // Drawing operations, in twips; coordinates are passed on in single precision.
    void circle(double x, double y, double radius, std::optional<Color> color = std::nullopt);
    void line(double x1, double y1, double x2, double y2, Color color, LineKind kind = LineKind::Segment);
    void cls();
    void print(std::initializer_list<PrintItem> items);

    // The program's, for the window's handlers (see runtime/dispatch.h): the counted idle loop,
    // the end (every window closes, the loop ends), and another window of the program.
    void idle_count(std::int64_t steps);
    [[noreturn]] void end();
    Form& other(const Window& table);  // its one instance, made hidden on first use
    void show(const Window& table);    // a further window opens cascaded from the main one
    // The program's generator (runtime/random.h).
    void randomize(double seed);
    float rnd();

private:
    // The real widgets, and the controls by name (looked up when run), for the runtime and its
    // tests: runtime/form_access.h. A handler names them by references checked when compiled.
    friend class FormAccess;
    QString text(std::string_view control) const;
    void set_text(std::string_view control, const QString& text);
    bool value(std::string_view option_button) const;

    QWidget* widget() const;
    QWidget* control(std::string_view name) const;
    std::string_view name_of(const Control& row) const;  // a row of this window's table
    void flush();

    void describe(const QString& printed, double x, double y);
    void clear_drawing();

    const Window& table_;
    Parts parts_;
    std::unique_ptr<FormWindow> window_;
    Surface* surface_;
};

}  // namespace rt
