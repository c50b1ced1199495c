// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/desktop/bus_check.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <QVariantMap>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>

#include "runtime/desktop/bus_greeting.h"

namespace rt {

namespace {

using Clock = std::chrono::steady_clock;

// A bus that works answers in a few milliseconds; a window may come this much later than
// usual when it does not.
constexpr auto kDeadline = std::chrono::milliseconds(400);

// The check's own connections, apart from the ones Qt's bridge makes.
const QString kSessionConnection = QStringLiteral("rt_bus_check_session");
const QString kAccessibilityConnection = QStringLiteral("rt_bus_check_a11y");

const QString kBusService = QStringLiteral("org.a11y.Bus");
const QString kBusPath = QStringLiteral("/org/a11y/bus");
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");

class Asker {
public:
    explicit Asker(Clock::time_point deadline) : deadline_(deadline) {}

    bool in_time() const { return Clock::now() < deadline_; }
    Clock::time_point deadline() const { return deadline_; }

    // The reply, or an error when none came before the deadline.
    QDBusMessage call(const QDBusConnection& bus, const QDBusMessage& message) const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
        return bus.call(message, QDBus::Block,
                        int(std::max<std::chrono::milliseconds::rep>(1, left.count())));
    }

    // Whether the name has an owner on this bus (the bus daemon answers that itself).
    std::optional<bool> has_owner(const QDBusConnection& bus, const QString& name) const {
        QDBusMessage ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
        ask << name;
        const QDBusMessage reply = call(bus, ask);
        if (!answered(reply)) return std::nullopt;
        return reply.arguments().value(0).toBool();
    }

    static bool answered(const QDBusMessage& reply) {
        return reply.type() == QDBusMessage::ReplyMessage ||
               (reply.type() == QDBusMessage::ErrorMessage &&
                reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.NoReply") &&
                reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.Timeout"));
    }

private:
    Clock::time_point deadline_;
};

// The bridge registers the program with the registry, and waits for its answer.
bool registry_answers(const QString& address, const Asker& asker) {
    // Qt would wait on its D-Bus thread for a daemon that does not answer, all other
    // connections behind it, the bridge's included.
    if (greet_bus(address.toStdString(), asker.deadline()) == Greeting::Silent) return false;
    bool answered = true;
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(address, kAccessibilityConnection);
        if (bus.isConnected()) {  // else the bridge finds no bus either, at once
            const std::optional<bool> running = asker.has_owner(bus, kRegistry);
            answered = running.has_value();
            if (running.value_or(false))
                answered = Asker::answered(asker.call(
                    bus, QDBusMessage::createMethodCall(kRegistry, QStringLiteral("/org/a11y/atspi/registry"),
                                                        QStringLiteral("org.freedesktop.DBus.Peer"),
                                                        QStringLiteral("Ping"))));
        }
    }
    QDBusConnection::disconnectFromBus(kAccessibilityConnection);
    return answered;
}

// The bridge asks the session bus whether the accessibility bus service runs, then asks the
// service whether a screen reader listens, and where the bus is.
bool session_answers(const QString& address, const Asker& asker) {
    const QDBusConnection session = QDBusConnection::connectToBus(address, kSessionConnection);
    auto answers = [&]() {
        if (!session.isConnected()) return true;  // the bridge cannot reach it either
        const std::optional<bool> running = asker.has_owner(session, kBusService);
        if (!running) return false;
        if (!*running) return true;
        QDBusMessage ask = QDBusMessage::createMethodCall(kBusService, kBusPath,
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("GetAll"));
        ask << QStringLiteral("org.a11y.Status");
        const QDBusMessage status = asker.call(session, ask);
        if (!Asker::answered(status)) return false;
        const QVariantMap properties = qdbus_cast<QVariantMap>(status.arguments().value(0));
        const bool enabled = qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") ||
                             properties.value(QStringLiteral("ScreenReaderEnabled")).toBool() ||
                             properties.value(QStringLiteral("IsEnabled")).toBool();
        // Off, Qt 6.4's bridge stays off the accessibility bus. Qt 6.8's turns on for the bus the X
        // display names (its root window's AT_SPI_BUS, which the bus service sets to the address it
        // gives) and registers there, waiting for the registry: seen on 6.8.2, not on 6.4.2, so taken
        // for every version after 6.4.
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        const bool on_x_bus = qEnvironmentVariableIsSet("DISPLAY");
#else
        const bool on_x_bus = false;
#endif
        if (!enabled && !on_x_bus) return true;
        const QDBusMessage address = asker.call(
            session,
            QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, QStringLiteral("GetAddress")));
        if (!Asker::answered(address)) return false;
        return registry_answers(address.arguments().value(0).toString(), asker);
    };
    const bool answered = answers();
    QDBusConnection::disconnectFromBus(kSessionConnection);
    return answered;
}

}  // namespace

namespace {

// Where ibus writes its address, as Qt's ibus plugin reads it: in the configuration folder's
// ibus/bus/, a file named by the machine's id, the display's host ("unix" for a local one) and
// its number. Qt's versions take the number from DISPLAY in two ways (some take as many
// characters from the end as the colon's position plus one), and newer ones the Wayland
// display's name on Wayland: every candidate is taken.
QStringList ibus_addresses() {
    const QByteArray display = qgetenv("DISPLAY");
    QByteArray host = "unix";
    qsizetype at = display.indexOf(':');
    if (at > 0) host = display.left(at);
    ++at;
    const qsizetype dot = display.indexOf('.', at);
    QList<QByteArray> numbers;
    if (dot > 0)
        numbers << display.mid(at, dot - at);
    else
        numbers << display.mid(at) << display.right(at);
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) numbers << qgetenv("WAYLAND_DISPLAY");
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    const QString machine = QString::fromLatin1(QDBusConnection::localMachineId());
    QStringList addresses;
    if (qEnvironmentVariableIsSet("IBUS_ADDRESS")) addresses << qEnvironmentVariable("IBUS_ADDRESS");
    for (const QByteArray& number : std::as_const(numbers)) {
        QFile file(config + QStringLiteral("/ibus/bus/") + machine + u'-' + QString::fromLocal8Bit(host) +
                   u'-' + QString::fromLocal8Bit(number));
        if (!file.open(QIODevice::ReadOnly)) continue;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            if (line.startsWith("IBUS_ADDRESS=")) addresses << QString::fromLocal8Bit(line.mid(13));
        }
    }
    addresses.removeDuplicates();
    return addresses;
}

}  // namespace

bool input_method_answers() {
    const QByteArray module = qgetenv("QT_IM_MODULE");
    const bool ibus = module == "ibus" || (module.isEmpty() && qgetenv("QT_IM_MODULES").startsWith("ibus"));
    if (!ibus) return true;
    const auto deadline = Clock::now() + kDeadline;
    bool silent = false;
    for (const QString& address : ibus_addresses())  // none: the plugin finds no daemon either
        silent = silent || greet_bus(address.toStdString(), deadline) == Greeting::Silent;
    if (!silent) return true;
    qputenv("QT_IM_MODULE", "compose");
    qunsetenv("QT_IM_MODULES");
    return false;
}

struct AccessibilityBusCheck::State {
    Clock::time_point deadline;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool answered = false;
};

void AccessibilityBusCheck::start() {
    // Qt's bridge takes a bus named here over any other.
    const QString named = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
    // The session bus by its address, as libdbus finds it, on a connection of the check's own.
    QString session = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (const QString socket = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus");
        session.isEmpty() && QFileInfo(socket).exists())
        session = QStringLiteral("unix:path=") + socket;
    if (named.isEmpty() && session.isEmpty()) return;  // no bus: the bridge does nothing
    // Qt takes the first thread that uses it for the main thread: this one, not the asker.
    (void)QThread::currentThread();
    state_ = std::make_shared<State>();
    state_->deadline = Clock::now() + kDeadline;
    // The daemons themselves first, before Qt connects to any (Qt 6.8 connects to the session bus
    // as the application object is made): Qt's connections wait for good for a stopped daemon.
    auto silent = [&](const QString& address) {
        return !address.isEmpty() && greet_bus(address.toStdString(), state_->deadline) == Greeting::Silent;
    };
    if (silent(session)) {
        session_silent_ = true;
        keep_off_session_bus();
    }
    if (session_silent_ || silent(named)) {
        state_->done = true;  // nothing more to ask: the answer is no
        return;
    }
    try {
        asker_ = std::thread([state = state_, named, session] {
            const Asker asker(state->deadline);
            bool answered =
                named.isEmpty() ? session_answers(session, asker) : registry_answers(named, asker);
            answered = answered && asker.in_time();
            const std::lock_guard lock(state->mutex);
            state->done = true;
            state->answered = answered;
            state->finished.notify_all();
        });
    } catch (const std::system_error&) {
        state_.reset();  // no thread to ask with: Qt's bridge asks as it always has
    }
}

bool AccessibilityBusCheck::answered() {
    if (!state_) return true;
    std::unique_lock lock(state_->mutex);
    state_->finished.wait_until(lock, state_->deadline, [this] { return state_->done; });
    return state_->done && state_->answered;
}

void AccessibilityBusCheck::keep_off_session_bus() {
    // libdbus reads the address here before it looks for the default socket; an address of no
    // known kind fails at once. Nothing that the program starts inherits it: it starts nothing.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    keep_bridge_off();
}

void AccessibilityBusCheck::keep_bridge_off() {
    // The bridge takes a bus named here over the session bus and the X display's, and connects to
    // it at once; an address of no known kind fails at once. Turning the session bus away would
    // not do: Qt 6.8 connects to it as the application object is made (its desktop services ask
    // the desktop portal), and the bridge then uses that connection.
    qputenv("AT_SPI_BUS_ADDRESS", "disabled:");
}

AccessibilityBusCheck::~AccessibilityBusCheck() {
    if (!asker_.joinable()) return;
    bool done = false;
    {
        const std::lock_guard lock(state_->mutex);
        done = state_->done;
    }
    // A bus that never answers keeps the thread waiting; it ends with the program.
    if (done)
        asker_.join();
    else
        asker_.detach();
}

}  // namespace rt
