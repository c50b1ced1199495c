// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/form.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <utility>

#include "runtime/accessibility.h"
#include "runtime/dispatch.h"
#include "runtime/print_seam.h"
#include "runtime/random.h"
#include "runtime/surface.h"
#include "runtime/window_builder.h"

namespace rt {
namespace {

// The rectangle stays in the table's own units, with no conversion to pixels, so it may only be
// compared with points in the same units, as describe() does.
QRect twips_rect(const Control& c) { return QRect(c.left, c.top, c.width, c.height); }

}  // namespace

Form::Form(const Window& table, Parts parts) : table_(table), parts_(parts) {
    if (!is_consistent(table))
        qFatal(
            "window table %s: control names are not unique, or the tab order or a buddy names a missing "
            "control",
            table.name.data());
    window_ = build_window(table, parts_.program, parts_.accessibility);
    surface_ = window_->surface;
    for (const Control& c : table.controls) {
        if (c.on_click == nullptr) continue;
        auto* button = qobject_cast<QAbstractButton*>(control(c.name));
        if (button == nullptr) qFatal("%s: only buttons have a click handler", c.name.data());
        QObject::connect(button, &QAbstractButton::clicked, button, [this, button, handler = c.on_click] {
            button->repaint();  // show the button released before a long handler runs
            parts_.program.dispatch(*this, handler, button);
        });
    }
}

// Defined here because the header only declares FormWindow, and unique_ptr needs the complete type
// to delete it.
Form::~Form() = default;

QWidget* Form::widget() const { return window_.get(); }

// Never returns null: an unknown name ends the program, so callers use the result unchecked.
QWidget* Form::control(std::string_view name) const {
    if (QWidget* widget = window_->control(name)) return widget;
    qFatal("window %s has no control named %.*s", table_.name.data(), int(name.size()), name.data());
}

// Compares addresses, not names: a row of another window, or a copy of a row, is refused even if
// its name also exists here.
std::string_view Form::name_of(const Control& row) const {
    for (const Control& c : table_.controls)
        if (&c == &row) return row.name;
    qFatal("%.*s is a control of another window than %s", int(row.name.size()), row.name.data(),
           table_.name.data());
}

QString Form::text(TextBoxRef box) const { return text(name_of(box.row())); }

void Form::set_text(TextBoxRef box, const QString& text) { set_text(name_of(box.row()), text); }

bool Form::value(OptionRef option_button) const { return value(name_of(option_button.row())); }

QString Form::text(std::string_view name) const {
    QWidget* widget = control(name);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) return edit->toPlainText();
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    qFatal("%.*s has no text", int(name.size()), name.data());
}

void Form::set_text(std::string_view name, const QString& text) {
    QWidget* widget = control(name);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(text);
        edit->setCursorPosition(0);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        edit->setPlainText(text);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        surface_->change_below([&] { label->setText(text); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else {
        qFatal("%.*s has no text", int(name.size()), name.data());
    }
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget))
        parts_.accessibility.note_change(widget);
}

bool Form::value(std::string_view name) const {
    auto* option = qobject_cast<QRadioButton*>(control(name));
    if (option == nullptr) qFatal("%.*s is not an option button", int(name.size()), name.data());
    return option->isChecked();
}

void Form::show() {
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void Form::hide() { window_->hide(); }

void Form::set_ends_program_on_close(bool ends) { window_->ends_program_on_close = ends; }

// The drawing is cleared first so that the immediate repaint already shows the window without it.
void Form::refresh() {
    clear_drawing();
    window_->repaint();
}

void Form::set_draw_width(int pixels) { surface_->set_draw_width(pixels); }
void Form::set_fore_color(Color color) { surface_->set_fore_color(to_qcolor(color)); }
void Form::set_font_size(double points) { surface_->font().setPointSizeF(points); }
void Form::set_font_bold(bool bold) { surface_->font().setBold(bold); }
void Form::set_current_x(double twips) { surface_->current_x = twips; }
void Form::set_current_y(double twips) { surface_->current_y = twips; }
double Form::current_x() const { return surface_->current_x; }
double Form::current_y() const { return surface_->current_y; }
double Form::column_width() const { return surface_->column_width() * kTwipsPerPixel; }

// With no colour given, the surface's current fore colour is used.
void Form::circle(double x, double y, double radius, std::optional<Color> color) {
    surface_->circle(float(x), float(y), float(radius), color ? to_qcolor(*color) : surface_->fore_color());
}

void Form::line(double x1, double y1, double x2, double y2, Color color, LineKind kind) {
    if (kind == LineKind::Box)
        surface_->box(float(x1), float(y1), float(x2), float(y2), to_qcolor(color));
    else
        surface_->segment(float(x1), float(y1), float(x2), float(y2), to_qcolor(color));
}

void Form::idle_count(std::int64_t steps) { parts_.program.idle_count(steps); }
void Form::end() { throw HandlerStop{}; }
Form& Form::other(const Window& table) { return parts_.program.form(table); }
void Form::show(const Window& table) { parts_.program.show(table); }
void Form::randomize(double seed) { parts_.generator.randomize(seed); }
float Form::rnd() { return parts_.generator.rnd(); }

// Run-time text is pixels only; a screen reader is told it as the text of the shape it is
// printed on (the numbers in the discs), else of the drawing area.
void Form::describe(const QString& printed, double x, double y) {
    const QString text = printed.trimmed();
    if (text.isEmpty()) return;
    const QPoint inside(qRound(x) + 30, qRound(y) + 30);
    QWidget* on = surface_;
    for (const Control& c : table_.controls)
        if (c.kind == Kind::Shape && twips_rect(c).contains(inside)) {
            on = control(c.name);
            break;
        }
    parts_.accessibility.note_printed(on, text, qRound(y / kTwipsPerPixel));
}

void Form::clear_drawing() {
    surface_->clear();
    parts_.accessibility.forget_printed(surface_);
    for (const Control& c : table_.controls)
        if (c.kind == Kind::Shape) parts_.accessibility.forget_printed(control(c.name));
}

void Form::cls() {
    clear_drawing();
    parts_.print_seam.tell(*this, QString(), 0, 0);
}

void Form::print(std::initializer_list<PrintItem> items) {
    auto write = [this](const QString& text) {
        parts_.print_seam.tell(*this, text, surface_->current_x, surface_->current_y);
        describe(text, surface_->current_x, surface_->current_y);
        surface_->text(text);
    };
    for (const PrintItem& item : items) {
        if (const auto* number = std::get_if<Number>(&item)) {
            const QString sign = *number < Number(0) ? QString() : QStringLiteral(" ");
            write(sign + number_to_text(*number) + QLatin1Char(' '));
        } else if (const auto* text = std::get_if<QString>(&item)) {
            write(*text);
        } else {
            surface_->tab(std::get<Tab>(item).column);
        }
    }
    surface_->new_line();
}

void Form::flush() { surface_->flush(); }

}  // namespace rt
