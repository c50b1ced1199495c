// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// A program's life: its windows (one default instance each, owned here), start, end, and the
// runtime's part of every click.

#include <QApplication>
#include <cstdint>

#include "runtime/dispatch.h"
#include "runtime/form.h"
#include "runtime/window_table.h"

namespace rt {

// The programs' application object. An exception that escapes Qt's own handling of an event
// (outside any handler) is reported as a handler's would be, and the program goes on.
class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Fonts and style; must run before the first widget exists (tests call it too).
void prepare_application();

// Qt's own texts (the buttons of a message box, a box's context menu) in Turkish whatever the
// user's locale, from the system's translation of Qt in that folder (prepare_application loads
// Qt's own translations folder). False when it has none: Qt's English texts show then.
bool load_qt_turkish(const QString& folder);

// Creates the startup window from its table, shows it, and runs the event loop. desktop_name
// is the program's desktop entry without ".desktop" (its app id on Wayland); the icon built
// into the program under :/icon is every window's that has none of its own.
int run(int argc, char** argv, const Window& startup, std::string_view desktop_name);

// Creates and shows the startup window (run does this; tests call it themselves).
Form& start(const Window& startup);

// The window's one instance, created (hidden) on first use.
Form& form(const Window& table);
bool is_loaded(const Window& table);
void show(const Window& table);

// Ends the program at once: the handler stops here, every window closes, the loop ends.
[[noreturn]] void end();

// The counted idle loop of a handler: everything drawn so far is pushed to the screen, then the
// steps are waited for on the schedule, serving the desktop. When the program is asked to end
// meanwhile (its main window's close box), the handler ends here, as at end.
void idle_count(std::int64_t steps);

// Destroys every window (tests, and the end of run).
void unload_all();

}  // namespace rt
