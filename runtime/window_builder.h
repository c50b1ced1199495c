// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// A window table made into real widgets: the window in its size, colours and font, its controls
// stacked as the table lists them (shapes and labels below the run-time drawing, the other
// controls above it), labels that name their boxes, the Tab order and the access keys. What a
// click does is the form's to connect.

#include <QWidget>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/window_table.h"

class QScreen;

namespace rt {

class Accessibility;
class Dispatcher;
class Surface;

// The top-level widget of a window: its controls by name, and its drawing area.
class FormWindow : public QWidget {
public:
    std::vector<std::pair<std::string_view, QWidget*>> controls;
    Surface* surface = nullptr;
    bool ends_program_on_close = false;
    Dispatcher* program = nullptr;  // told when a window that ends the program is closed

    // The control of that name, or null.
    QWidget* control(std::string_view name) const;

protected:
    void closeEvent(QCloseEvent* event) override;
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keep_fixed_size();

    bool watching_window_ = false;
#endif
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    void show_at_screen_scale();

    const QScreen* reshown_on_ = nullptr;
#endif
};

// The window of the table, hidden, with the focus on the first control of its Tab order; the
// program is told when it closes, the screen reader's part what it is.
std::unique_ptr<FormWindow> build_window(const Window& table, Dispatcher& program,
                                         Accessibility& accessibility);

}  // namespace rt
