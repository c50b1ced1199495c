// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/desktop/key_forwarding.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <memory>
#include <utility>

// Qt's bridge (6.4 to 6.11) hands each key from the display to the accessibility registry, which
// asks the screen reader whether it keeps it, but
// - it waits 100 ms for the answer, and past that delivers to the program every key it still
//   holds: a reader busy with the key before (asking the program what "where am I" is to tell)
//   lets its next keys through, and a flat-review key of the keypad moves the focus;
// - it sends no NumLock with the key, only Shift, Caps Lock, Control, Alt and the Meta key, so
//   Orca 43 takes every keypad key for its own command.
// So the program hands the keys itself, before the bridge's event filter sees them: with the
// display's whole modifier state, as the desktop's other toolkits do (the registry adds its
// NumLock bit from the NumLock modifier), and waiting for each answer, in order, as long as a
// reader that is alive takes. A key sent back to the program is a copy that is not marked as
// from the display, which the bridge lets by.

namespace rt {

QDBusArgument& operator<<(QDBusArgument& out, const ReaderKey& key) {
    out.beginStructure();
    out << key.type << key.id << key.hardware_code << key.modifiers << key.timestamp << key.text
        << key.is_text;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, ReaderKey& key) {
    in.beginStructure();
    in >> key.type >> key.id >> key.hardware_code >> key.modifiers >> key.timestamp >> key.text >>
        key.is_text;
    in.endStructure();
    return in;
}

namespace {

// Modifier bits as the accessibility registry numbers them: X's eight modifiers, bit for bit.
constexpr quint32 kShift = 1u << 0, kLock = 1u << 1, kControl = 1u << 2, kAlt = 1u << 3, kMeta = 1u << 6;

quint32 modifiers_of(const QKeyEvent& key, bool native_state) {
    if (native_state) return key.nativeModifiers() & 0xFFu;
    // Elsewhere the native state is the compositor's keymap's: what Qt tells of it.
    quint32 bits = 0;
    const Qt::KeyboardModifiers m = key.modifiers();
    if (m & Qt::ShiftModifier) bits |= kShift;
    if (m & Qt::ControlModifier) bits |= kControl;
    if (m & Qt::AltModifier) bits |= kAlt;
    if (m & Qt::MetaModifier) bits |= kMeta;
    if (key.nativeModifiers() & kLock) bits |= kLock;
    return bits;
}

// Carries a delivery through the event queue, in its turn with what Qt posts.
class RunEvent : public QEvent {
public:
    static QEvent::Type kind() {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    RunEvent() : QEvent(kind()) {}
};

// The delivery of an event taken, later. A mouse or wheel event's point is shared with the
// device's state, which Qt goes on updating: it is built anew from its values right before it
// is sent. A key is copied (not marked as from the display, which Qt's bridge lets by).
std::function<void()> delivery_of(QObject* receiver, const QInputEvent& event) {
    QPointer<QObject> to(receiver);
    switch (event.type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto& key = static_cast<const QKeyEvent&>(event);
            auto copy = std::make_shared<QKeyEvent>(
                key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                key.nativeModifiers(), key.text(), key.isAutoRepeat(), ushort(key.count()));
            copy->setTimestamp(key.timestamp());
            return [to, copy] {
                if (!to.isNull()) QCoreApplication::sendEvent(to, copy.get());
            };
        }
        case QEvent::Wheel: {
            const auto& e = static_cast<const QWheelEvent&>(event);
            return
                [to, local = e.position(), global = e.globalPosition(), pixels = e.pixelDelta(),
                 angle = e.angleDelta(), buttons = e.buttons(), modifiers = e.modifiers(), phase = e.phase(),
                 inverted = e.inverted(), source = e.source(), device = e.pointingDevice()] {
                    QWheelEvent again(local, global, pixels, angle, buttons, modifiers, phase, inverted,
                                      source, device);
                    if (!to.isNull()) QCoreApplication::sendEvent(to, &again);
                };
        }
        default: {
            const auto& e = static_cast<const QMouseEvent&>(event);
            return [to, type = e.type(), local = e.position(), scene = e.scenePosition(),
                    global = e.globalPosition(), button = e.button(), buttons = e.buttons(),
                    modifiers = e.modifiers(), source = e.source(), device = e.pointingDevice()] {
                QMouseEvent again(type, local, scene, global, button, buttons, modifiers, source, device);
                if (!to.isNull()) QCoreApplication::sendEvent(to, &again);
            };
        }
    }
}

// Input that keeps its place behind the keys typed before it. A bare move only hovers.
bool waits_behind_keys(const QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel: return true;
        case QEvent::MouseMove: return static_cast<const QMouseEvent&>(event).buttons() != Qt::NoButton;
        default: return false;
    }
}

bool is_key(const QEvent& event) {
    return event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease;
}

}  // namespace

ReaderKey reader_key_of(const QKeyEvent& key, bool native_state) {
    ReaderKey k;
    k.type = key.type() == QEvent::KeyPress ? 0 : 1;
    k.id = qint32(key.nativeVirtualKey());
    k.hardware_code = qint32(key.nativeScanCode());
    k.modifiers = qint32(modifiers_of(key, native_state));
    k.timestamp = qint32(key.timestamp());
    // A printable key's text; the reader names the others by their keysym.
    const QString text = key.text();
    if (!text.isEmpty() && text.at(0).isPrint()) k.text = text;
    k.is_text = !k.text.isEmpty();
    return k;
}

KeyForwarding::KeyForwarding(ReaderBus bus, bool native_state, ReaderTimes times, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), native_state_(native_state), times_(times) {
    qDBusRegisterMetaType<ReaderKey>();
}

bool KeyForwarding::take(QObject* receiver, QEvent* event) {
    if (!is_key(*event) && !waits_behind_keys(*event)) return false;
    if (!event->spontaneous() || receiver == nullptr || !receiver->isWindowType()) return false;
    return hand(receiver, static_cast<const QInputEvent&>(*event));
}

bool KeyForwarding::hand(QObject* receiver, const QInputEvent& event) {
    if (!is_key(event)) {
        if (waiting_.empty() || !waits_behind_keys(event)) return false;
        waiting_.push_back({delivery_of(receiver, event), Answer::Deliver, 0});
        return true;
    }
    const std::optional<QDBusConnection> bus = bus_();
    if (!bus && waiting_.empty()) return false;
    const quint64 serial = ++serial_;
    waiting_.push_back({delivery_of(receiver, event), bus ? Answer::Awaited : Answer::Deliver, serial});
    if (bus)
        ask(static_cast<const QKeyEvent&>(event), serial, *bus);
    else
        deliver_answered();
    return true;
}

void KeyForwarding::ask(const QKeyEvent& key, quint64 serial, const QDBusConnection& bus) {
    QDBusMessage question = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.atspi.Registry"),
        QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller"),
        QStringLiteral("org.a11y.atspi.DeviceEventController"), QStringLiteral("NotifyListenersSync"));
    question.setArguments({QVariant::fromValue(reader_key_of(key, native_state_))});
    // The call is given the whole bound even while the reader is silent: an answer that comes
    // late for its key still tells that the reader answers again.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(question, int(times_.answer.count())), this);
    if (silent_) {
        QTimer::singleShot(times_.after_silence, this, [this, serial] {
            for (Waiting& waiting : waiting_)
                if (waiting.serial == serial && waiting.answer == Answer::Awaited)
                    waiting.answer = Answer::Deliver;
            deliver_answered();
        });
    }
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, serial](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        if (reply.type() == QDBusMessage::ReplyMessage) {
            answered(serial, !reply.arguments().isEmpty() && reply.arguments().constFirst().toBool());
            return;
        }
        const QDBusError::ErrorType error = w->error().type();
        const bool awaited = std::any_of(waiting_.begin(), waiting_.end(), [serial](const Waiting& waiting) {
            return waiting.serial == serial && waiting.answer == Answer::Awaited;
        });
        if (awaited && (error == QDBusError::NoReply || error == QDBusError::Timeout)) {
            // A key not answered in time: the keys typed since have waited long enough already.
            silent_ = true;
            for (Waiting& waiting : waiting_)
                if (waiting.answer == Answer::Awaited) waiting.answer = Answer::Deliver;
        }
        answered(serial, std::nullopt);
    });
}

void KeyForwarding::answered(quint64 serial, std::optional<bool> kept) {
    if (kept.has_value()) silent_ = false;
    for (Waiting& waiting : waiting_)
        if (waiting.serial == serial && waiting.answer == Answer::Awaited)
            waiting.answer = kept.value_or(false) ? Answer::Kept : Answer::Deliver;
    deliver_answered();
}

// In the order made: a key waits for the answers about the keys before it. The deliveries run
// from the event loop, and what waits stays in the queue until then, so that input the display
// sends meanwhile keeps its place behind it.
void KeyForwarding::deliver_answered() {
    if (waiting_.empty() || waiting_.front().answer == Answer::Awaited) return;
    QCoreApplication::postEvent(this, new RunEvent);
}

bool KeyForwarding::event(QEvent* event) {
    if (event->type() != RunEvent::kind()) return QObject::event(event);
    while (!waiting_.empty() && waiting_.front().answer != Answer::Awaited) {
        Waiting done = std::move(waiting_.front());
        waiting_.pop_front();
        if (done.answer == Answer::Deliver) done.delivery();  // may run a handler, and come back here
    }
    return true;
}

std::optional<QDBusConnection> reader_bus_of_the_bridge() {
    if (!QAccessible::isActive()) return std::nullopt;
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected()) return std::nullopt;
    return bus;
}

}  // namespace rt
