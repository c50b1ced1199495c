// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/desktop/bus_check.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <system_error>

#include "runtime/desktop/bus_greeting.h"
#include "runtime/desktop/reader_bridge.h"
#include "runtime/desktop/shown_value.h"

namespace rt {

namespace {

using Clock = std::chrono::steady_clock;

const std::string kBusService = "org.a11y.Bus";
const std::string kBusPath = "/org/a11y/bus";

BusQuestion status_question(const char* property) {
    return {.destination = kBusService,
            .path = kBusPath,
            .interface = "org.freedesktop.DBus.Properties",
            .member = "Get",
            .arguments = {"org.a11y.Status", property}};
}

// The end of a line that names what a bus did instead of answering.
QString what_it_did(const BusGreeting& greeting) {
    switch (greeting.greeting) {
        case Greeting::Refused: return QStringLiteral("bağlantıyı geri çevirdi");
        case Greeting::Closed: return QStringLiteral("bağlantıyı yanıt vermeden kapattı");
        case Greeting::Garbled: return QStringLiteral("D-Bus dışı bir yanıt verdi");
        case Greeting::Ungreetable:
            return QStringLiteral("adresi (\"%1\") program başlatmayı gerektiriyor ya da desteklenmiyor")
                .arg(shown_value(QByteArray::fromStdString(
                    greeting.ungreeted.empty() ? std::string() : greeting.ungreeted.front())));
        case Greeting::Silent:
        case Greeting::Answered:
        case Greeting::Unreachable: break;
    }
    return QStringLiteral("yanıt vermiyor");
}

}  // namespace

struct AccessibilityBusCheck::State {
    Clock::time_point deadline;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // The accessibility bus's: Answered when it answered or there was nothing to ask.
    BusGreeting accessibility{.greeting = Greeting::Answered, .entry = {}, .ungreeted = {}, .answers = {}};
    // The accessibility bus a screen reader listens on, its registry answering: given to the
    // bridge straight.
    std::optional<std::string> reader_bus;
    // The session bus greeted while Qt connects to it: its address, the greeting once done,
    // whether Qt's connection has come back, and whether its connections need cutting no more.
    std::string session;
    bool session_greeting_started = false;
    std::optional<BusGreeting> session_greeting;
    bool qt_connected = false;
    bool cut_enough = false;
    // Not greeted within kSlowSessionBound: kept from Qt, however it answers later.
    bool session_slow = false;
};

namespace {

// The bridge registers the program with the registry, and waits for its answer. The registry
// is not started by the question: when none runs, the bridge's own call starts it. The entry is
// the bus's when it answered, none when there is no bus there.
BusGreeting ask_registry(const std::string& address, Clock::time_point deadline) {
    const BusQuestion ping{.destination = "org.a11y.atspi.Registry",
                           .path = "/org/a11y/atspi/registry",
                           .interface = "org.freedesktop.DBus.Peer",
                           .member = "Ping",
                           .arguments = {}};
    BusGreeting greeting = greet_bus(address, deadline, std::span(&ping, 1));
    // No bus there: the bridge finds none either, at once.
    if (greeting.greeting == Greeting::Unreachable) greeting.greeting = Greeting::Answered;
    if (greeting.greeting == Greeting::Answered && !greeting.answers.empty() && !greeting.answers[0].came)
        greeting.greeting = Greeting::Silent;
    return greeting;
}

// The bridge asks the session bus whether the accessibility bus service runs and whether a
// screen reader listens, then asks the service where the bus is.
void ask(AccessibilityBusCheck::State& state, const std::string& named, const std::string& session) {
    if (!named.empty()) {
        // Qt's bridge takes a bus named so over any other, and turns on for it.
        state.accessibility = ask_registry(named, state.deadline);
        if (!state.accessibility.entry.empty()) state.reader_bus = named;
        return;
    }
    const BusQuestion questions[] = {status_question("ScreenReaderEnabled"),
                                     status_question("IsEnabled"),
                                     {.destination = kBusService,
                                      .path = kBusPath,
                                      .interface = kBusService,
                                      .member = "GetAddress",
                                      .arguments = {}}};
    const BusGreeting asked = greet_bus(session, state.deadline, questions);
    if (asked.greeting != Greeting::Answered) return;  // the session bus's greeting tells
    if (std::any_of(asked.answers.begin(), asked.answers.end(), [](const BusAnswer& a) { return !a.came; })) {
        state.accessibility.greeting = Greeting::Silent;  // the bus service does not answer
        return;
    }
    // No bus service: every question comes back an error, and the bridge stays off. A property
    // the service lacks reads as off, as Qt's bridge reads it (at-spi2-core 2.62 has no
    // ScreenReaderEnabled: its IsEnabled alone turns the bridge on).
    const auto turned_on = [](const BusAnswer& a) { return a.error.empty() && a.boolean.value_or(false); };
    if (std::all_of(asked.answers.begin(), asked.answers.end(),
                    [](const BusAnswer& a) { return !a.error.empty(); }))
        return;
    const bool enabled = qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") ||
                         turned_on(asked.answers[0]) || turned_on(asked.answers[1]);
    // Off, Qt 6.4's bridge stays off the accessibility bus. Qt 6.8's turns on for the bus the X
    // display names (its root window's AT_SPI_BUS, which the bus service sets to the address it
    // gives) and registers there, waiting for the registry: seen on 6.8.2, not on 6.4.2, so taken
    // for every version after 6.4.
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    const bool on_x_bus = qEnvironmentVariableIsSet("DISPLAY");
#else
    const bool on_x_bus = false;
#endif
    if (!enabled && !on_x_bus) return;
    const std::optional<std::string> address = asked.answers[2].text;
    if (!address || address->empty()) return;  // the bridge finds no bus either
    state.accessibility = ask_registry(*address, state.deadline);
    // With a reader listening, the bridge is named the bus: it then asks the session bus nothing
    // (it would ask twice or three times, each waiting for the answer, before the first window).
    if (enabled && !state.accessibility.entry.empty()) state.reader_bus = *address;
}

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
    const auto deadline = Clock::now() + kBusAnswerBound;
    bool answers = true;
    for (const QString& address : ibus_addresses()) {  // none: the plugin finds no daemon either
        const Greeting greeting = greet_bus(address.toStdString(), deadline).greeting;
        answers = answers && (greeting == Greeting::Answered || greeting == Greeting::Unreachable);
    }
    if (answers) return true;
    qputenv("QT_IM_MODULE", "compose");
    qunsetenv("QT_IM_MODULES");
    return false;
}

namespace {

// The line for a session bus given to Qt without some of its entries.
QString entries_left_out_line(const std::vector<std::string>& left_out) {
    return QStringLiteral(
               "masaüstü veri yolu adresinin \"%1\" girdisi kullanılmıyor: program "
               "başlatmayı gerektiriyor ya da desteklenmiyor.")
        .arg(shown_value(QByteArray::fromStdString(left_out.front())));
}

}  // namespace

void AccessibilityBusCheck::start() {
    // Qt's bridge takes a bus named here over any other.
    const std::string named = qgetenv("AT_SPI_BUS_ADDRESS").toStdString();
    // The session bus by its address, as libdbus finds it.
    std::string session = qgetenv("DBUS_SESSION_BUS_ADDRESS").toStdString();
    if (const QString socket = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus");
        session.empty() && QFileInfo(socket).exists())
        session = "unix:path=" + QFile::encodeName(socket).toStdString();
    // Entries that start a process (or that are spoken by what is not here) never reach libdbus.
    std::vector<std::string> left_out;
    const std::vector<std::string> entries = greetable_entries(session, left_out);
    if (!left_out.empty()) {
        session.clear();
        for (const std::string& entry : entries) session += (session.empty() ? "" : ";") + entry;
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(session));
        session_line_ = entries_left_out_line(left_out);
    }
    if (session.empty()) {
        // Else libdbus would start a bus daemon of its own (autolaunch), to outlive the program.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        if (!left_out.empty()) {
            session_off_ = true;
            keep_bridge_off();
            BusGreeting ungreeted;
            ungreeted.greeting = Greeting::Ungreetable;
            ungreeted.ungreeted = left_out;
            session_line_ = QStringLiteral(
                                "masaüstü veri yolu %1, program masaüstü veri yolu ve ekran okuyucu "
                                "bağlantısı olmadan sürüyor.")
                                .arg(what_it_did(ungreeted));
        }
        if (named.empty()) return;  // no bus: the bridge does nothing
    }
    // Qt takes the first thread that uses it for the main thread: this one, not the asker.
    (void)QThread::currentThread();
    state_ = std::make_shared<State>();
    state_->deadline = Clock::now() + kBusAnswerBound;
    state_->session = session;
    try {
        asker_ = std::thread([state = state_, named, session] {
            ask(*state, named, session);
            const std::lock_guard lock(state->mutex);
            state->done = true;
            state->finished.notify_all();
        });
    } catch (const std::system_error&) {
        state_.reset();  // no thread to ask with: Qt's bridge asks as it always has
        return;
    }
    if (session.empty()) return;
    if (entries.size() == 1 && start_session_greeting()) return;
    // Several entries: libdbus would take the first that connects, answering or not, so it is
    // given the one that answered, found before Qt connects (Qt 6.8 does as the application
    // object is made).
    apply(greet_bus(session, state_->deadline));
}

// One entry: Qt connects to it meanwhile, from a thread of ours, so that a slow bus costs the
// window its slowness once, not twice (from Qt 6.8, once the greeting has come back within the
// slow bound). Should the bus not answer, that connection (and any
// other of Qt's to it, such as Qt 6.8's as the application object is made) is cut until Qt has
// let go of it; Qt's D-Bus thread would otherwise wait on it for good.
bool AccessibilityBusCheck::start_session_greeting() {
    state_->session_greeting_started = true;
    const auto greeted_from = Clock::now();
    try {
        std::thread([state = state_] {
            BusGreeting greeting = greet_bus(state->session, state->deadline);
            std::unique_lock lock(state->mutex);
            state->session_greeting = std::move(greeting);
            state->finished.notify_all();
            const Greeting verdict = state->session_greeting->greeting;
            if (verdict == Greeting::Answered || verdict == Greeting::Unreachable) return;
            const auto until = Clock::now() + std::chrono::seconds(3);
            while (!state->cut_enough && Clock::now() < until) {
                cut_connections_to(state->session);
                state->finished.wait_for(lock, std::chrono::milliseconds(10));
            }
        }).detach();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // The application object, made next, connects to the bus on the main thread: a slow bus
        // is kept from it before. The greeting and the questions go on over our own sockets.
        {
            std::unique_lock lock(state_->mutex);
            if (!state_->finished.wait_until(lock, greeted_from + kSlowSessionBound,
                                             [this] { return state_->session_greeting.has_value(); })) {
                state_->session_slow = true;
                state_->qt_connected = true;
                lock.unlock();
                qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
                return true;
            }
        }
#else
        (void)greeted_from;
#endif
        std::thread([state = state_] {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
            // Qt 6.4 connects to the session bus only for the bridge, and its one D-Bus thread
            // would keep the bridge's connection to a named bus waiting behind this one.
            {
                std::unique_lock lock(state->mutex);
                state->finished.wait(lock, [&] {
                    return state->done || (state->session_greeting &&
                                           state->session_greeting->greeting != Greeting::Answered);
                });
                if (state->reader_bus) {
                    state->qt_connected = true;
                    state->finished.notify_all();
                    return;
                }
            }
#endif
            (void)QDBusConnection::sessionBus();
            const std::lock_guard lock(state->mutex);
            state->qt_connected = true;
            state->finished.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        state_->session_greeting_started = false;
        return false;
    }
    return true;
}

void AccessibilityBusCheck::apply(const BusGreeting& greeting) {
    switch (greeting.greeting) {
        case Greeting::Answered:
            // libdbus tries the entries in order: it is given the one that answered, alone.
            qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(greeting.entry));
            return;
        case Greeting::Unreachable: return;  // libdbus fails at once
        case Greeting::Refused:
        case Greeting::Closed:
        case Greeting::Garbled:
        case Greeting::Silent:
        case Greeting::Ungreetable: break;
    }
    // libdbus reads the address here before it looks for the default socket; an address of no
    // known kind fails at once. Nothing that the program starts inherits it: it starts nothing.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    keep_bridge_off();
    session_off_ = true;
    session_line_ = QStringLiteral(
                        "masaüstü veri yolu %1, program masaüstü veri yolu ve ekran okuyucu "
                        "bağlantısı olmadan sürüyor.")
                        .arg(what_it_did(greeting));
}

std::optional<QString> AccessibilityBusCheck::finish() {
    if (session_off_ || !state_) return session_line_;
    // The greetings keep to the same deadline; a moment more for their threads to be scheduled.
    const auto deadline = state_->deadline + std::chrono::milliseconds(50);
    std::unique_lock lock(state_->mutex);
    if (state_->session_greeting_started) {
        state_->finished.wait_until(lock, deadline, [this] { return state_->session_greeting.has_value(); });
        BusGreeting session = state_->session_greeting.value_or(BusGreeting{.greeting = Greeting::Silent});
        if (session.greeting != Greeting::Answered && session.greeting != Greeting::Unreachable) {
            // Qt's connection, cut, lets go at once.
            state_->finished.wait_for(lock, std::chrono::seconds(1), [this] { return state_->qt_connected; });
            state_->cut_enough = true;
            state_->finished.notify_all();
            lock.unlock();
            apply(session);
            return session_line_;
        }
        if (state_->session_slow && session.greeting == Greeting::Answered)
            session_line_ = QStringLiteral(
                                "masaüstü veri yolu (\"%1\") çok geç yanıt veriyor, program masaüstü veri "
                                "yolu olmadan sürüyor.")
                                .arg(shown_value(QByteArray::fromStdString(state_->session)));
    }
    state_->finished.wait_until(lock, deadline, [this] { return state_->done; });
    BusGreeting accessibility = state_->done ? state_->accessibility : BusGreeting{};
    if (!state_->done) accessibility.greeting = Greeting::Silent;
    if (accessibility.greeting != Greeting::Answered) {
        keep_bridge_off();
        return QStringLiteral(
                   "erişilebilirlik veri yolu %1, program ekran okuyucu bağlantısı olmadan sürüyor.")
            .arg(what_it_did(accessibility));
    }
    if (const std::optional<std::string> reader_bus = state_->reader_bus) {
        lock.unlock();
        qputenv("AT_SPI_BUS_ADDRESS", QByteArray::fromStdString(*reader_bus));
        start_bridge_on_named_bus();
    }
    return session_line_;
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
    // Its greetings keep to their deadline; a thread not yet done ends with the program.
    if (done)
        asker_.join();
    else
        asker_.detach();
}

}  // namespace rt
