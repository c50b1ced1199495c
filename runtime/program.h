// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// A program's life: its start, its event loop and its end, with the runtime that owns its parts
// for as long as it runs (runtime/runtime.h).

#include <QApplication>
#include <string_view>

#include "runtime/window_table.h"

namespace rt {

class Runtime;

// The programs' application object. An exception that escapes Qt's own handling of an event
// (outside any handler) is reported as a handler's would be, and the program goes on.
class Application : public QApplication {
    Q_OBJECT

public:
    // Keys go to the runtime's screen reader's part first; reports to its windows.
    Application(int& argc, char** argv, Runtime& runtime);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    Runtime& runtime_;
};

// The input hold, fonts, style and the accessible interfaces; must run before the first widget
// exists (tests call it too).
void prepare_application(Runtime& runtime);

// Qt's own texts (the buttons of a message box, a box's context menu) in Turkish whatever the
// user's locale, from the system's translation of Qt in that folder (prepare_application loads
// Qt's own translations folder). False when it has none: Qt's English texts show then.
bool load_qt_turkish(const QString& folder);

// Creates the startup window from its table, shows it, and runs the event loop. desktop_name
// is the program's desktop entry without ".desktop" (its app id on Wayland); the icon built
// into the program under :/icon is every window's that has none of its own.
int run(int argc, char** argv, const Window& startup, std::string_view desktop_name);

}  // namespace rt
