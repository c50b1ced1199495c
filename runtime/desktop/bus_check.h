// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// Whether the desktop's accessibility bus answers, asked before Qt's screen-reader bridge
// starts. The bridge asks the same questions on the main thread as the first window is made,
// each with D-Bus's timeout of 25 s: a stopped bus service would keep the window from showing
// for 50 s, a stopped registry would freeze it for 25 s. This asks them on a thread of its
// own, against a short deadline. It does not connect a screen reader; Qt's bridge does. Before
// any of that, the bus daemons are greeted over their sockets (see bus_greeting.h): every
// connection of Qt's waits for one that does not answer.

#include <memory>
#include <thread>

namespace rt {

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

    // Starts asking; before the application object is made, which takes longer than the
    // answers of a bus that works.
    void start();
    // Waits for the answers, at most until the deadline: false when a part of the bus that Qt's
    // bridge would wait for has not answered. True when nothing could be asked.
    bool answered();

    // False when the session bus daemon itself did not answer: then the program keeps off the
    // session bus and the accessibility bus for the run (start has seen to it already).
    bool session_answered() const { return !session_silent_; }

    // Keeps Qt's bridge away from the desktop's buses for the rest of the run; before its start.
    static void keep_bridge_off();

private:
    static void keep_off_session_bus();

    bool session_silent_ = false;
    struct State;
    std::shared_ptr<State> state_;
    std::thread asker_;
};

}  // namespace rt
