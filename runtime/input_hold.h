#pragma once

// While a handler runs, the user's input to the program's windows is held back: clicks, keys,
// wheel turns, touches and access keys that arrive during its waits are kept, in their order,
// and posted again when the handler has returned. Everything else the desktop sends (pings,
// exposes, close requests, screen changes) is handled at once. Drops are refused meanwhile.

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QEvent;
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

    void begin();
    bool active() const { return filter_ != nullptr; }
    // Runs the call after the held input that came before it.
    void defer(std::function<void()> call);
    // Stops holding and posts what was held, in its order.
    void release();
    // Stops holding and drops what was held (the program ends).
    void discard();

private:
    class Filter;
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;  // or, without an event, the call
        std::function<void()> call;
    };

    IsHeld is_held_;
    std::unique_ptr<Filter> filter_;
    std::vector<Held> held_;
};

}  // namespace rt
