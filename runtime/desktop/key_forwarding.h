// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// Keys from the display handed to the screen reader's registry before the program sees them,
// with the display's whole modifier state, each waiting in order for the reader's answer: a key
// it keeps never reaches the program, one it lets through comes back as a copy, in its turn, and
// clicks and wheel turns made meanwhile wait behind the keys typed before them.
// It does not promise the reader's verdict on a key it does not answer in time: such a key goes
// to the program, and once one has, the keys after it wait only briefly until the reader answers
// again. It holds nothing back while no key waits, and never sees touches or tablets.

#include <QDBusConnection>
#include <QObject>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>

class QDBusArgument;
class QEvent;
class QInputEvent;
class QKeyEvent;

namespace rt {

// A key as the accessibility registry reads it: (uiiiisb).
struct ReaderKey {
    quint32 type = 0;          // 0 pressed, 1 released
    qint32 id = 0;             // the keysym
    qint32 hardware_code = 0;  // the key code, signed as the registry reads it
    qint32 modifiers = 0;      // X's eight modifier bits (NumLock is bit 4 on the usual keymaps)
    qint32 timestamp = 0;
    QString text;
    bool is_text = false;
};

QDBusArgument& operator<<(QDBusArgument& out, const ReaderKey& key);
const QDBusArgument& operator>>(const QDBusArgument& in, ReaderKey& key);

// The key for the registry. native_state: the key's native modifiers are the display's whole
// state (X11); elsewhere only what Qt tells of them (Shift, Control, Alt, Meta, Caps Lock).
ReaderKey reader_key_of(const QKeyEvent& key, bool native_state);

// How long the reader's answers are waited for. Orca answers within milliseconds when idle and
// within a second while it reads a window to the user; a toolkit of the desktop holds a key
// for it 0.4-0.9 s and stalls typing under a frozen reader about 2.7 s in all. answer: the most
// a key waits; after_silence: what each key waits once one has gone unanswered that long,
// until the reader answers again (an answer that comes too late for its key counts).
struct ReaderTimes {
    std::chrono::milliseconds answer{2500};
    std::chrono::milliseconds after_silence{100};
};

class KeyForwarding : public QObject {
    Q_OBJECT

public:
    // The connection to the registry, when a reader listens (else none: keys pass).
    using ReaderBus = std::function<std::optional<QDBusConnection>()>;

    KeyForwarding(ReaderBus bus, bool native_state, ReaderTimes times = {}, QObject* parent = nullptr);

    // From the application's notify, which runs before every event filter: true when the event
    // was taken (it comes back later, unless the reader keeps it). Only input the display sent
    // to a window is looked at.
    bool take(QObject* receiver, QEvent* event);
    // The same, for input taken as if from the display (tests, and take).
    bool hand(QObject* receiver, const QInputEvent& event);

    // Keys and clicks waiting.
    std::size_t waiting() const { return waiting_.size(); }

protected:
    bool event(QEvent* event) override;

private:
    enum class Answer { Awaited, Kept, Deliver };
    struct Waiting {
        std::function<void()> delivery;
        Answer answer = Answer::Awaited;
        quint64 serial = 0;
    };

    void ask(const QKeyEvent& key, quint64 serial, const QDBusConnection& bus);
    void answered(quint64 serial, std::optional<bool> kept);
    void deliver_answered();

    ReaderBus bus_;
    bool native_state_;
    ReaderTimes times_;
    std::deque<Waiting> waiting_;
    quint64 serial_ = 0;
    bool silent_ = false;  // a key has gone unanswered; no answer in time since
};

// Qt's bridge's own connection to the accessibility bus, by the private name it is given (Qt 6.4
// to 6.11), when a screen reader listens and the bridge is up; else none.
std::optional<QDBusConnection> reader_bus_of_the_bridge();

}  // namespace rt
