// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/diagnostics.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QStringList>
#include <QtGlobal>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

namespace rt {
namespace {

// What the start takes of the address space from main to the first window shown, beside what
// the program holds at main (77,400 KB on Debian 12): the platform plugin and the display
// connection, fonts, the heap, and the stacks of the threads alive at its peak (each as large as
// the stack limit). Found on Debian 12 by sweeping ulimit -v in steps of 1,000 KB over a build
// without this check (tools/memory-sweep -l, 5 to 10 runs a limit, X servers that reset and that
// do not, other sweeps running beside): the lowest limit from which every run showed its window
// was, for stacks of 4, 8 and 16 MB, 98,000, 106,000 and 122,000 KB without a session bus (12 MB
// and two stacks), and 105,000, 122,000 and 155,000 KB with one (12 MB and four stacks). Just
// below, runs end by a signal or without their platform plugin. Debian 13 (Qt 6.8, 79,100 KB
// held) took more: a run under 110,000 KB without a bus, where 14 MB and two stacks let it
// start, ended by a signal. 18 MB are asked for: the check refuses where the window may not
// come on any of them, and only a little above (on Debian 12 from 114,000 KB without a bus).
constexpr unsigned long long kStartRoom = 18ull << 20;
constexpr unsigned long long kStartThreads = 2;
constexpr unsigned long long kBusThreads = 2;  // more, where a session bus may be used

// Whether Qt may use a bus at the start: one is named, or the session's socket is there (as the
// bus check finds them).
bool may_use_a_bus() {
    for (const char* variable : {"AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"})
        if (const char* address = std::getenv(variable); address != nullptr && *address != '\0') return true;
    const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
    if (runtime_dir == nullptr || *runtime_dir == '\0') return false;
    const std::string socket = std::string(runtime_dir) + "/bus";
    return access(socket.c_str(), F_OK) == 0;
}

}  // namespace

namespace {

// The newest messages' part alive, for Qt's message handler and the exit handler; Qt's threads
// write messages too.
std::atomic<Messages*> newest = nullptr;

void write_line(const QString& line) {
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
}

// Qt's platform plugins say so when the display server has gone, and then end the program:
// "The X11 connection broke ..." and exit(1) (xcb, Qt 6.4 to 6.8); "The Wayland connection broke
// ..." or "... experienced a fatal error ..." and exit(1) (Qt 6.4) or _exit(-1), status 255
// (Qt 6.8), but for a lost compositor a reconnection where QT_WAYLAND_RECONNECT asks for one
// (newer than 6.4; on 6.4 the exit guard below still ends the program cleanly).
bool tells_display_lost(const QString& message) {
    if (message.startsWith(QLatin1String("The Wayland connection broke")))
        return !qEnvironmentVariableIsSet("QT_WAYLAND_RECONNECT");
    return message.startsWith(QLatin1String("The X11 connection broke")) ||
           message.startsWith(QLatin1String("The Wayland connection experienced a fatal error"));
}

// Qt goes on when a thread cannot start (no room for its stack under a tight address-space
// limit), and then waits for it for good: Qt 6.4's D-Bus connection does, as the first window
// is made.
bool tells_no_thread(const QString& message) {
    return message.startsWith(QLatin1String("QThread::start: Thread creation error"));
}

// Qt runs on a UTF-8 character type: in a session whose locale is not (LANG unset, C, POSIX, one
// that is not installed) it switches to one itself and says so in four lines of advice (Qt 6.4
// to 6.8). The switch changes nothing the windows show, so that note is not written: the
// program's first line stays its own. Should the switch fail, Qt's word on it still stands.
bool tells_locale_switched(const QString& message) {
    return message.startsWith(QLatin1String("Detected locale \"")) &&
           message.contains(QLatin1String("has switched to"));
}

}  // namespace

// Plain functions that Qt and the C library call, at any time: they find the newest part alive.
struct MessageHandlers {
    static void handle_message(QtMsgType type, const QMessageLogContext& context, const QString& message);
    static void leave_at_exit();
};

void MessageHandlers::handle_message(QtMsgType type, const QMessageLogContext& context,
                                     const QString& message) {
    Messages* newest_part = newest.load();
    if (newest_part == nullptr) {
        write_line(qFormatLogMessage(type, context, message));  // after the program's end
        return;
    }
    Messages& m = *newest_part;
    const std::lock_guard lock(m.mutex_);
    if (tells_display_lost(message))
        m.end_with(QStringLiteral("pencere sistemiyle bağlantı koptu."),
                   qFormatLogMessage(type, context, message));
    if (tells_no_thread(message)) m.end_with(m.no_memory_line(), qFormatLogMessage(type, context, message));
    if (tells_locale_switched(message)) return;
    if (m.stage_ != Stage::Starting) {
        write_line(qFormatLogMessage(type, context, message));
        return;  // after a fatal message Qt aborts, as it should for a fault of ours
    }
    if (type != QtFatalMsg) {
        m.kept_ << qFormatLogMessage(type, context, message);
        return;
    }
    // Qt's fatal message when no platform plugin starts (worded so in 6.4 and 6.8) gives its
    // reason, then advice for developers: "Reinstalling the application may fix this problem.",
    // and the plugins it has. The reason is what comes before the advice; a message worded
    // otherwise is given whole.
    const qsizetype advice = message.indexOf(QLatin1String("Reinstalling the application"));
    m.end_with(QStringLiteral("pencere sistemine bağlanılamadı, program başlatılamıyor."),
               (advice > 0 ? message.left(advice) : message).trimmed());
}

// A library that ends the program with exit() while the application object stands (Xlib's
// handler of a lost connection does, like Qt's platform plugins) leaves at once too.
void MessageHandlers::leave_at_exit() {
    Messages* newest_part = newest.load();
    if (newest_part == nullptr) return;  // run() has ended
    const Stage stage = newest_part->stage_;
    if (stage == Stage::Running || stage == Stage::Looping)
        newest_part->end_with(QStringLiteral("pencere sistemiyle bağlantı koptu."), {});
}

Messages::Messages() : previous_(newest.exchange(this)) {}

Messages::~Messages() { newest = previous_; }

// Nothing of ours runs any more, no static destructor either (the windows are not to be
// destroyed under an application object that still stands).
void Messages::end_with(const QString& reason, const QString& qt_line) {
    write_line(QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(program_), reason));
    for (const QString& line : std::as_const(kept_)) write_line(line);
    if (!qt_line.isEmpty()) write_line(qt_line);
    std::fflush(stderr);
    std::_Exit(1);
}

QString Messages::no_memory_line() const {
    return stage_ == Stage::Looping ? QStringLiteral("bellek yetersiz, program sürdürülemiyor.")
                                    : QStringLiteral("bellek yetersiz, program başlatılamıyor.");
}

void Messages::install_message_handler(const char* program_path) {
    const char* slash = std::strrchr(program_path, '/');
    program_ = slash != nullptr ? slash + 1 : program_path;
    qInstallMessageHandler(MessageHandlers::handle_message);
}

void Messages::guard_exit() { (void)std::atexit(MessageHandlers::leave_at_exit); }

void Messages::set_stage(Stage stage) {
    const std::lock_guard lock(mutex_);
    if (stage_ == Stage::Starting)
        for (const QString& line : std::exchange(kept_, {})) write_line(line);
    stage_ = stage;
}

void Messages::say(const QString& text) {
    const std::lock_guard lock(mutex_);
    write_line(QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(program_), text));
}

void Messages::end_for_want_of_memory() { end_with(no_memory_line(), {}); }

bool room_to_start() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
    // Every thread's first allocation would reserve a heap of 64 MB of its own where the limit
    // leaves room for one, and the next thread or allocation then finds none: under a limit all
    // threads share the one heap, and what the start takes does not depend on their timing.
    mallopt(M_ARENA_MAX, 1);
    // In use now: the first figure of statm, in pages.
    unsigned long long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "re")) {
        const bool read = std::fscanf(statm, "%llu", &pages) == 1;
        std::fclose(statm);
        if (!read) return true;
    } else {
        return true;
    }
    const unsigned long long used = pages * (unsigned long long)sysconf(_SC_PAGESIZE);
    // A thread's stack is as large as the stack limit, 2 MB where it has none (glibc's rule).
    rlimit stack{};
    unsigned long long stack_size = 2ull << 20;
    if (getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY) stack_size = stack.rlim_cur;
    const unsigned long long threads = kStartThreads + (may_use_a_bus() ? kBusThreads : 0);
    const unsigned long long needed = kStartRoom + threads * stack_size;
    return limit.rlim_cur > used && limit.rlim_cur - used >= needed;
}

}  // namespace rt
