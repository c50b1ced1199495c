// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// While a handler runs, the user's input to the program's windows is held back: clicks, keys,
// wheel turns, touches and access keys that arrive during its waits are kept, in their order,
// and delivered one after the other once the handler has returned. Everything else the desktop
// sends (pings, exposes, close requests, screen changes) is handled at once. Drops are
// refused meanwhile.
//
// Our filter is installed on the application object once, before Qt's accessibility bridge
// installs its own, and is only switched on and off: Qt runs the filter installed last first.
// Every key reaches the screen reader before any filter, also while a handler runs (the
// application's notify hands it on, see Accessibility::hand_key). A key the screen reader keeps
// never reaches us; one it lets through comes back, in its order, and is held like any other.
//
// Not QEventLoop::ExcludeUserInputEvents, which the waits could pass instead: Qt counts a
// window's close request as user input (QWindowSystemInterfacePrivate's Close event type
// carries the UserInputEvent bit, Qt 6.4 to 6.8), so the close box would wait for the handler
// too, and input Qt posts rather than reads from the display (a synthesized click, a replayed
// key) is not excluded at all.

#include <QPointer>
#include <deque>
#include <functional>
#include <memory>

class QCoreApplication;
class QObject;

namespace rt {

class InputHold {
public:
    // Whether input to this receiver is held (it belongs to one of the program's windows).
    using IsHeld = std::function<bool(QObject* receiver)>;

    explicit InputHold(IsHeld is_held);
    ~InputHold();
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

    // Puts our filter on the application object, if not there yet; before the accessibility
    // bridge starts (right after the application object is made). begin installs it too.
    void install();
    void begin();
    bool active() const { return holding_; }
    // Runs the call in its turn, after the input held before it.
    void defer(std::function<void()> call);
    // Stops holding; what was held is delivered from the event loop, one at a time, and waits
    // again whenever what it started (another handler) holds input in turn.
    void release();
    // Stops holding and drops everything held (the program ends).
    void discard();

private:
    class Filter;
    void schedule();
    void deliver_next();

    IsHeld is_held_;
    std::unique_ptr<Filter> filter_;
    QPointer<QCoreApplication> installed_on_;
    bool holding_ = false;
    std::deque<std::function<void()>> held_;
    bool scheduled_ = false;
    QPointer<QObject> runner_;  // runs the deliveries from the event loop; a child of the application
};

}  // namespace rt
