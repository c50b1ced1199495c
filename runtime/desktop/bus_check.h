// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// Which of the desktop's buses Qt may use, asked before Qt connects to any: the session bus
// daemon and the accessibility bus (its service, its daemon, its registry) are greeted over their
// sockets (see bus_greeting.h), the accessibility bus on a thread of its own while the
// application object is made. Qt's bridge asks the same questions on the main thread as the
// first window is made, each with D-Bus's timeout of 25 s, and every connection of Qt's waits for
// a daemon that does not answer. A bus that answers is used, however slowly, up to one bound; one
// that has not answered by then, or refuses, is kept from Qt for the run, with one line that says
// why. From Qt 6.8 a session bus slower than kSlowSessionBound is kept from Qt too, though still
// asked by the program itself. When a screen reader listens, Qt's bridge is given the
// accessibility bus straight (see reader_bridge.h), so that it asks a slow session bus nothing
// before the window. It does not connect a screen reader itself; Qt's bridge does.

#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "runtime/desktop/bus_greeting.h"

namespace rt {

// How long the buses are given to answer, from the program's start: a busy desktop at login
// answers a connection's first reply up to 1 s late, and its screen reader must still reach the
// program; the window is to come within 1.5 s whatever a bus does, and it waits for this when a
// bus does not answer.
inline constexpr std::chrono::milliseconds kBusAnswerBound{1200};

// How late the session bus's greeting may come back for Qt 6.8 and later to be given the bus: they
// connect to it as the application object is made, on the main thread, and libdbus waits there
// for three replies one after another, after this wait. A bus late at every reply by 0.3 s gives
// the window in about 1.25 s, by 0.5 s in 1.5 s or more (measured: 0.64 / 1.53 / 3.04 s at 0.2 /
// 0.5 / 1 s). A later one is kept from Qt, which uses it for nothing the programs need (no desktop
// settings, no portal); the screen reader is given the accessibility bus straight.
inline constexpr std::chrono::milliseconds kSlowSessionBound{300};

// Whether the input method's bus (ibus's own D-Bus daemon), when Qt is told to use it, answers:
// Qt connects to it as the application object is made and waits for it as long as it takes. When
// it does not, Qt is given its own simple input method instead (QT_IM_MODULE=compose) and false
// comes back. Before the application object is made.
bool input_method_answers();

class AccessibilityBusCheck {
public:
    AccessibilityBusCheck() = default;
    AccessibilityBusCheck(const AccessibilityBusCheck&) = delete;
    AccessibilityBusCheck& operator=(const AccessibilityBusCheck&) = delete;
    ~AccessibilityBusCheck();

    // Greets the session bus (at most until the bound) and starts asking the accessibility bus.
    // Before the application object is made: Qt 6.8 connects to the session bus as it is made.
    // Qt is given the session bus's entry that answered, or none.
    void start();
    // Waits for the accessibility bus's answers, at most until the bound, and gives Qt's bridge
    // the bus that answered, or keeps it away; before the first window. The line to say, if any.
    std::optional<QString> finish();

    // Keeps Qt's bridge away from the desktop's buses for the rest of the run; before its start.
    static void keep_bridge_off();

    struct State;

private:
    bool start_session_greeting();
    void apply(const BusGreeting& greeting);

    bool session_off_ = false;
    std::optional<QString> session_line_;
    std::shared_ptr<State> state_;
    std::thread asker_;
};

}  // namespace rt
