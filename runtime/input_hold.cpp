// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/input_hold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <utility>

namespace rt {
namespace {

// Carries a call through the event queue, so that it runs from the event loop in its turn.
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

// The delivery of the event, later. A mouse or wheel event's point is shared with the
// device's state, which Qt goes on updating, so such an event is built anew from its values
// right before it is sent; other events are copied.
std::function<void()> delivery_of(QObject* receiver, const QEvent* event) {
    QPointer<QObject> to(receiver);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const auto* e = static_cast<const QMouseEvent*>(event);
            return [to, type = e->type(), local = e->position(), scene = e->scenePosition(),
                    global = e->globalPosition(), button = e->button(), buttons = e->buttons(),
                    modifiers = e->modifiers(), source = e->source(), device = e->pointingDevice()] {
                QMouseEvent again(type, local, scene, global, button, buttons, modifiers, source, device);
                if (!to.isNull()) QCoreApplication::sendEvent(to, &again);
            };
        }
        case QEvent::Wheel: {
            const auto* e = static_cast<const QWheelEvent*>(event);
            return [to, local = e->position(), global = e->globalPosition(), pixels = e->pixelDelta(),
                    angle = e->angleDelta(), buttons = e->buttons(), modifiers = e->modifiers(),
                    phase = e->phase(), inverted = e->inverted(), source = e->source(),
                    device = e->pointingDevice()] {
                QWheelEvent again(local, global, pixels, angle, buttons, modifiers, phase, inverted, source,
                                  device);
                if (!to.isNull()) QCoreApplication::sendEvent(to, &again);
            };
        }
        default: {
            std::shared_ptr<QEvent> copy(event->clone());
            return [to, copy] {
                if (!to.isNull()) QCoreApplication::sendEvent(to, copy.get());
            };
        }
    }
}

}  // namespace

class InputHold::Filter : public QObject {
public:
    explicit Filter(InputHold& hold) : hold_(hold) {}

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!hold_.holding_) return false;
        const Treatment treatment = treatment_of(event);
        if (treatment == Treatment::Pass || !hold_.is_held_(receiver)) return false;
        if (treatment == Treatment::Refuse)
            event->ignore();
        else
            hold_.held_.push_back(delivery_of(receiver, event));
        return true;
    }

private:
    InputHold& hold_;
};

InputHold::InputHold(IsHeld is_held) : is_held_(std::move(is_held)) {}

InputHold::~InputHold() = default;

void InputHold::install() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || installed_on_ == app) return;
    if (filter_ == nullptr) filter_ = std::make_unique<Filter>(*this);
    app->installEventFilter(filter_.get());
    installed_on_ = app;
}

void InputHold::begin() {
    install();
    holding_ = true;
}

void InputHold::defer(std::function<void()> call) { held_.push_back(std::move(call)); }

void InputHold::release() {
    holding_ = false;
    schedule();
}

void InputHold::discard() {
    holding_ = false;
    held_.clear();
}

void InputHold::schedule() {
    if (scheduled_ || held_.empty()) return;
    scheduled_ = true;
    // Posting also wakes the event loop: what was held runs now, not at the next event.
    if (runner_.isNull()) runner_ = new CallRunner(QCoreApplication::instance());
    QCoreApplication::postEvent(runner_, new CallEvent([this] { deliver_next(); }));
}

void InputHold::deliver_next() {
    scheduled_ = false;
    if (active()) return;  // a handler runs again; its release goes on from here
    if (held_.empty()) return;
    const std::function<void()> next = std::move(held_.front());
    held_.pop_front();
    next();
    schedule();
}

}  // namespace rt
