#include "input_hold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <utility>

namespace rt {
namespace {

// Carries a deferred call through the event queue, so that it keeps its place among the
// events posted with it.
class CallEvent : public QEvent {
public:
    static QEvent::Type kind() {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    explicit CallEvent(std::function<void()> call) : QEvent(kind()), call(std::move(call)) {}
    std::function<void()> call;
};

class CallRunner : public QObject {
public:
    using QObject::QObject;
    bool event(QEvent* event) override {
        if (event->type() != CallEvent::kind()) return QObject::event(event);
        static_cast<CallEvent*>(event)->call();
        return true;
    }
};

QObject* call_runner() {
    static QPointer<CallRunner> runner;
    if (runner.isNull()) runner = new CallRunner(QCoreApplication::instance());
    return runner;
}

enum class Treatment { Pass, Hold, Refuse };

Treatment treatment_of(const QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove:
            // A bare move only hovers; one with a button down is part of a drag and keeps its place.
            return static_cast<const QMouseEvent*>(event)->buttons() == Qt::NoButton ? Treatment::Pass
                                                                                      : Treatment::Hold;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::ContextMenu: return Treatment::Hold;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: return Treatment::Refuse;
        default: return Treatment::Pass;
    }
}

}  // namespace

class InputHold::Filter : public QObject {
public:
    explicit Filter(InputHold& hold) : hold_(hold) {}

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        const Treatment treatment = treatment_of(event);
        if (treatment == Treatment::Pass || !hold_.is_held_(receiver)) return false;
        if (treatment == Treatment::Refuse) {
            event->ignore();
            return true;
        }
        hold_.held_.push_back(Held{receiver, std::unique_ptr<QEvent>(event->clone()), {}});
        return true;
    }

private:
    InputHold& hold_;
};

InputHold::InputHold(IsHeld is_held) : is_held_(std::move(is_held)) {}

InputHold::~InputHold() = default;

void InputHold::begin() {
    if (active()) return;
    filter_ = std::make_unique<Filter>(*this);
    QCoreApplication::instance()->installEventFilter(filter_.get());
}

void InputHold::defer(std::function<void()> call) { held_.push_back(Held{{}, nullptr, std::move(call)}); }

void InputHold::release() {
    filter_.reset();
    std::vector<Held> held = std::exchange(held_, {});
    for (Held& h : held) {
        if (h.call)
            QCoreApplication::postEvent(call_runner(), new CallEvent(std::move(h.call)));
        else if (!h.receiver.isNull())
            QCoreApplication::postEvent(h.receiver, h.event.release());
    }
}

void InputHold::discard() {
    filter_.reset();
    held_.clear();
}

}  // namespace rt
