// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// A fake D-Bus daemon on a thread of the test's own, listening on a unix path, an abstract name or
// tcp on the loopback address, that misbehaves as it is told. The one that answers checks what it
// is sent (the uid in the authentication, the Hello's path, destination, interface and member)
// as a daemon would, and answers a few questions (org.a11y.Status, GetAddress).

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace test {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// What a fake bus does with a connection.
enum class Does {
    Answers,             // as a daemon: checks the uid and the Hello, answers each reply `delay` late
    AnswersAnotherUser,  // as another user's daemon: rejects our uid
    Silent,
    ClosesAtOnce,
    ClosesHalfWay,  // after the authentication's line
    Rejects,
    Garbage,
    NulBytes,
    EscapeCodes,
    HugeLine,  // 8 MB
    Floods,    // bytes without a line end, as long as it is read
    NoHello,   // authenticates, then says nothing
    HelloError,
    AnswersButNotQuestions,  // answers Hello, not what follows (a stopped service behind it)
};

enum class Transport { Path, Abstract, Tcp };

// A message read or written by the fakes, with its own small marshalling (not the greeting's).
struct Call {
    std::uint8_t type = 0;
    std::uint32_t serial = 0;
    std::string path, interface, member, destination;
    std::vector<std::string> arguments;  // its string arguments
};

inline std::uint32_t u32_at(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;  // the fakes read what this machine wrote, in its own order
}
inline std::size_t aligned(std::size_t at, std::size_t to) { return (at + to - 1) / to * to; }

// One whole message from the front of the bytes, or nothing yet.
inline std::optional<Call> take_call(std::string& in) {
    if (in.size() < 16) return std::nullopt;
    const std::size_t fields_end = 16 + u32_at(in, 12);
    const std::size_t size = aligned(fields_end, 8) + u32_at(in, 4);
    if (in.size() < size) return std::nullopt;
    Call call;
    call.type = std::uint8_t(in[1]);
    call.serial = u32_at(in, 8);
    std::string signature;
    std::size_t at = 16;
    while (aligned(at, 8) < fields_end) {
        at = aligned(at, 8);
        const char code = in[at];
        const char type = in[at + 2];
        at += 4;
        if (type == 'g') {
            const auto n = std::size_t(std::uint8_t(in[at]));
            if (code == 8) signature = in.substr(at + 1, n);
            at += n + 2;
        } else if (type == 'u') {
            at = aligned(at, 4) + 4;
        } else {
            at = aligned(at, 4);
            const std::size_t n = u32_at(in, at);
            const std::string value = in.substr(at + 4, n);
            at += 4 + n + 1;
            if (code == 1) call.path = value;
            if (code == 2) call.interface = value;
            if (code == 3) call.member = value;
            if (code == 6) call.destination = value;
        }
    }
    at = aligned(fields_end, 8);
    const std::size_t body = at;
    for (const char type : signature) {
        if (type != 's') break;
        at = body + aligned(at - body, 4);
        const std::size_t n = u32_at(in, at);
        call.arguments.push_back(in.substr(at + 4, n));
        at += 4 + n + 1;
    }
    in.erase(0, size);
    return call;
}

// A reply (or an error, or a signal) with one value: a string, or a variant holding a boolean.
inline std::string message(std::uint8_t type, std::uint32_t serial, std::uint32_t reply_to,
                           const std::string& error, char value_type, const std::string& value) {
    std::string m;
    auto pad = [&](std::string& s, std::size_t to) {
        while (s.size() % to != 0) s += '\0';
    };
    auto u32 = [&](std::string& s, std::uint32_t v) {
        pad(s, 4);
        s.append(reinterpret_cast<const char*>(&v), 4);
    };
    auto str = [&](std::string& s, const std::string& v) {
        u32(s, std::uint32_t(v.size()));
        s += v;
        s += '\0';
    };
    std::string body;
    std::string signature;
    if (value_type == 's') {
        signature = "s";
        str(body, value);
    } else if (value_type == 'b') {
        signature = "v";
        body += "\1b";
        body += '\0';
        u32(body, value == "true" ? 1 : 0);
    }
    m += std::endian::native == std::endian::little ? 'l' : 'B';
    m += char(type);
    m += '\0';
    m += '\1';
    u32(m, std::uint32_t(body.size()));
    u32(m, serial);
    u32(m, 0);
    auto field = [&](char code, char t, const std::string& v) {
        pad(m, 8);
        m += code;
        m += '\1';
        m += t;
        m += '\0';
        if (t == 'u') {
            u32(m, reply_to);
        } else if (t == 'g') {
            m += char(v.size());
            m += v;
            m += '\0';
        } else {
            str(m, v);
        }
    };
    if (type == 4) {
        field('\1', 'o', "/org/freedesktop/DBus");
        field('\2', 's', "org.freedesktop.DBus");
        field('\3', 's', "NameAcquired");
    } else {
        field('\5', 'u', "");
    }
    if (type == 3) field('\4', 's', error);
    field('\7', 's', "org.freedesktop.DBus");
    if (!signature.empty()) field('\10', 'g', signature);
    const auto fields = std::uint32_t(m.size() - 16);
    std::memcpy(m.data() + 12, &fields, 4);
    pad(m, 8);
    return m + body;
}

inline std::string uid_hex(uid_t uid) {
    std::string hex;
    for (const char c : std::to_string(uid)) {
        static constexpr char kHex[] = "0123456789abcdef";
        hex += kHex[(unsigned char)c >> 4];
        hex += kHex[c & 0xF];
    }
    return hex;
}

// When the connection served on this thread last received something.
inline thread_local Clock::time_point last_read;

class FakeBus {
public:
    // accessibility_bus: the address it gives for the accessibility bus.
    FakeBus(Does does, Transport transport, milliseconds delay, const QString& folder,
            std::string accessibility_bus = "unix:path=/run/elsewhere")
        : does_(does), delay_(delay), accessibility_bus_(std::move(accessibility_bus)) {
        static std::atomic<int> count{0};
        const int n = ++count;
        if (transport == Transport::Tcp) {
            listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
            socklen_t size = sizeof a;
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size);
            address = "tcp:host=127.0.0.1,port=" + std::to_string(ntohs(a.sin_port));
        } else {
            listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            std::string name;
            socklen_t size = sizeof a;
            if (transport == Transport::Path) {
                name = QFile::encodeName(folder + QStringLiteral("/bus%1").arg(n)).toStdString();
                std::memcpy(a.sun_path, name.data(), name.size());
                address = "unix:path=" + name;
            } else {
                name = "hesap-araclari-test-" + std::to_string(::getpid()) + "-" + std::to_string(n);
                std::memcpy(a.sun_path + 1, name.data(), name.size());
                size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
                address = "unix:abstract=" + name;
            }
            ::bind(listener_, reinterpret_cast<sockaddr*>(&a), size);
        }
        ::listen(listener_, 8);
        if (::pipe2(stop_, O_CLOEXEC) != 0) qFatal("no pipe");
        thread_ = std::thread([this] { serve(); });
    }
    FakeBus(const FakeBus&) = delete;
    FakeBus& operator=(const FakeBus&) = delete;
    ~FakeBus() {
        stop();
        for (const int fd : {listener_, stop_[0], stop_[1]}) ::close(fd);
    }
    void stop() {
        if (!thread_.joinable()) return;
        (void)!::write(stop_[1], "x", 1);
        thread_.join();
    }

    std::string address;
    std::vector<std::string> complaints;  // what the client sent wrong; read once stopped

private:
    // Waits until the socket is ready, or the test stops the fake (false), or the time passes.
    bool wait(int fd, short events, int ms = -1) {
        pollfd p[2] = {{fd, events, 0}, {stop_[0], POLLIN, 0}};
        return ::poll(p, 2, ms) >= 0 && p[1].revents == 0;
    }
    bool pause(milliseconds ms) {
        pollfd p{stop_[0], POLLIN, 0};
        return ::poll(&p, 1, int(std::max<milliseconds::rep>(0, ms.count()))) == 0;
    }
    bool send(int fd, const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            if (!wait(fd, POLLOUT)) return false;
            const ssize_t n =
                ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno != EAGAIN) return false;
            if (n > 0) sent += std::size_t(n);
        }
        return true;
    }
    // Reads what comes into `in`; false once the client has gone or the fake is stopped.
    bool read_more(int fd, std::string& in) {
        if (!wait(fd, POLLIN)) return false;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0) return n < 0 && errno == EAGAIN;
        in.append(buffer, std::size_t(n));
        last_read = Clock::now();
        return true;
    }
    bool read_line(int fd, std::string& in, std::string& line) {
        while (in.find("\r\n") == std::string::npos)
            if (!read_more(fd, in)) return false;
        line = in.substr(0, in.find("\r\n"));
        in.erase(0, line.size() + 2);
        return true;
    }

    // Each connection on a thread of its own, as a daemon serves them side by side.
    void serve() {
        std::vector<std::thread> connections;
        for (;;) {
            if (!wait(listener_, POLLIN)) break;
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            connections.emplace_back([this, fd] {
                converse(fd);
                ::close(fd);
            });
        }
        for (std::thread& connection : connections) connection.join();
    }

    void complain(const std::string& what) {
        const std::lock_guard lock(mutex_);
        complaints.push_back(what);
    }

    void converse(int fd) {
        std::string in;
        std::string line;
        if (does_ == Does::ClosesAtOnce) return;
        if (does_ == Does::Silent) {
            while (read_more(fd, in)) in.clear();
            return;
        }
        if (!read_line(fd, in, line)) return;
        const auto asked = Clock::now();
        if (does_ == Does::ClosesHalfWay) return;
        const std::string fixed_replies[] = {"REJECTED EXTERNAL\r\n", "HTTP/1.1 400 Bad Request\r\n",
                                             std::string(16, '\0') + "\r\n",
                                             "\x1b[2J\x1b]0;bus\x07OK\x1b[0m\r\n"};
        switch (does_) {
            case Does::Rejects: send(fd, fixed_replies[0]); break;
            case Does::Garbage: send(fd, fixed_replies[1]); break;
            case Does::NulBytes: send(fd, fixed_replies[2]); break;
            case Does::EscapeCodes: send(fd, fixed_replies[3]); break;
            case Does::HugeLine: send(fd, "OK " + std::string(8 << 20, 'a') + "\r\n"); break;
            case Does::Floods:
                while (send(fd, std::string(65536, 'x'))) {
                }
                return;
            default: break;
        }
        if (does_ != Does::Answers && does_ != Does::AnswersAnotherUser && does_ != Does::NoHello &&
            does_ != Does::HelloError && does_ != Does::AnswersButNotQuestions) {
            while (read_more(fd, in)) in.clear();
            return;
        }
        // "\0AUTH EXTERNAL <the uid's digits in hexadecimal>", the uid the daemon's own.
        const uid_t uid = does_ == Does::AnswersAnotherUser ? ::getuid() + 1 : ::getuid();
        if (line != std::string(1, '\0') + "AUTH EXTERNAL " + uid_hex(uid)) {
            complain("authentication: " + line.substr(line.empty() ? 0 : 1));
            send(fd, fixed_replies[0]);
            while (read_more(fd, in)) in.clear();
            return;
        }
        if (!pause(delay_ - std::chrono::duration_cast<milliseconds>(Clock::now() - asked))) return;
        send(fd, "OK 0123456789abcdef0123456789abcdef\r\n");
        if (does_ == Does::NoHello) {
            while (read_more(fd, in)) in.clear();
            return;
        }
        // libdbus asks to pass file descriptors before it begins.
        for (;;) {
            if (!read_line(fd, in, line)) return;
            if (line == "BEGIN") break;
            if (line == "NEGOTIATE_UNIX_FD") {
                send(fd, "AGREE_UNIX_FD\r\n");
            } else {
                complain("before BEGIN: " + line);
                return;
            }
        }
        std::uint32_t serial = 0;
        bool hello = false;
        for (;;) {
            std::optional<Call> call = take_call(in);
            if (!call) {
                if (!read_more(fd, in)) return;
                continue;
            }
            // Each reply `delay` after its call came (all at once when sent at once).
            if (!pause(std::chrono::duration_cast<milliseconds>(last_read + delay_ - Clock::now()))) return;
            if (!hello) {
                if (call->path != "/org/freedesktop/DBus" || call->destination != "org.freedesktop.DBus" ||
                    call->interface != "org.freedesktop.DBus" || call->member != "Hello") {
                    // A daemon ends a connection whose first message is not Hello.
                    complain("first message: " + call->destination + " " + call->path + " " +
                             call->interface + "." + call->member);
                    return;
                }
                if (does_ == Does::HelloError) {
                    send(fd, message(3, ++serial, call->serial, "org.freedesktop.DBus.Error.AccessDenied", 0,
                                     ""));
                    continue;
                }
                hello = true;
                send(fd, message(2, ++serial, call->serial, "", 's', ":1.7"));
                send(fd, message(4, ++serial, 0, "", 's', ":1.7"));  // NameAcquired, before the answers
                continue;
            }
            if (does_ == Does::AnswersButNotQuestions) continue;
            if (call->member == "Get" && call->arguments.size() == 2)
                send(fd, message(2, ++serial, call->serial, "", 'b',
                                 call->arguments[1] == "ScreenReaderEnabled" ? "true" : "false"));
            else if (call->member == "GetAddress")
                send(fd, message(2, ++serial, call->serial, "", 's', accessibility_bus_));
            else
                send(fd,
                     message(3, ++serial, call->serial, "org.freedesktop.DBus.Error.ServiceUnknown", 0, ""));
        }
    }

    Does does_;
    milliseconds delay_;
    std::string accessibility_bus_;
    std::mutex mutex_;  // for complaints
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace test
