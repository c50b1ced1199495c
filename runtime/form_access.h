// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// The real widgets behind a form, for the runtime and its tests. A program works through Form's
// own operations only and does not include this header.

#if defined(RT_PROGRAM_CODE)
#error "for the runtime and its tests only: a program names its controls by the references of runtime/window_table.h"
#endif

#include <QString>
#include <string_view>

#include "runtime/form.h"

class QWidget;

namespace rt {

class FormAccess {
public:
    static QWidget* widget(const Form& form) { return form.widget(); }
    static QWidget* control(const Form& form, std::string_view name) { return form.control(name); }
    static void flush(Form& form) { form.flush(); }
    static QString text(const Form& form, std::string_view name) { return form.text(name); }
    static void set_text(Form& form, std::string_view name, const QString& text) {
        form.set_text(name, text);
    }
    static bool value(const Form& form, std::string_view name) { return form.value(name); }
};

// The form's window.
inline QWidget* widget_of(const Form& form) { return FormAccess::widget(form); }
// One of its controls by name; an unknown name is a programming error.
inline QWidget* control_of(const Form& form, std::string_view name) {
    return FormAccess::control(form, name);
}
// A control's text, and an option button's value, by its name (a handler names them by
// references checked when compiled; tests find them by the names in the tables).
inline QString text_of(const Form& form, std::string_view name) { return FormAccess::text(form, name); }
inline void set_text_of(Form& form, std::string_view name, const QString& text) {
    FormAccess::set_text(form, name, text);
}
inline bool value_of(const Form& form, std::string_view name) { return FormAccess::value(form, name); }
// Puts the form's pending drawing on the screen now.
inline void flush(Form& form) { FormAccess::flush(form); }

}  // namespace rt
