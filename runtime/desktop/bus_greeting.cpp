// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/desktop/bus_greeting.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace rt {
namespace {

using Clock = std::chrono::steady_clock;

class Socket {
public:
    Socket() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

// Waits for the socket to be ready for these events until the deadline.
bool ready(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd entry{fd, events, 0};
        const int n = ::poll(&entry, 1, int(left));
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) return false;
    }
}

bool send_all(int fd, std::string_view bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(std::size_t(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!ready(fd, POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    return true;
}

// Reads until the bytes read hold `count` bytes, or the daemon says nothing more in time.
bool receive(int fd, std::string& into, std::size_t count, Clock::time_point deadline) {
    char buffer[512];
    while (into.size() < count) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            into.append(buffer, std::size_t(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!ready(fd, POLLIN, deadline)) return false;
        } else {
            return false;  // closed, or an error
        }
    }
    return true;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// D-Bus's escaping of address values: %xx for any byte. Nothing for a broken escape.
std::optional<std::string> unescape(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            out += value[i];
            continue;
        }
        if (i + 2 >= value.size() || hex_digit(value[i + 1]) < 0 || hex_digit(value[i + 2]) < 0)
            return std::nullopt;
        out += char(hex_digit(value[i + 1]) * 16 + hex_digit(value[i + 2]));
        i += 2;
    }
    return out;
}

// The socket address of a "unix:path=..." or "unix:abstract=..." entry; nothing for others.
std::optional<sockaddr_un> unix_address(std::string_view entry) {
    if (!entry.starts_with("unix:")) return std::nullopt;
    entry.remove_prefix(5);
    while (!entry.empty()) {
        const std::size_t comma = entry.find(',');
        const std::string_view pair = entry.substr(0, comma);
        entry = comma == std::string_view::npos ? std::string_view{} : entry.substr(comma + 1);
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = pair.substr(0, equals);
        if (key != "path" && key != "abstract") continue;
        const std::optional<std::string> unescaped = unescape(pair.substr(equals + 1));
        if (!unescaped) return std::nullopt;
        const std::string& value = *unescaped;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::size_t offset = key == "abstract" ? 1 : 0;  // an abstract name starts with a 0
        if (value.empty() || value.size() + offset >= sizeof address.sun_path) return std::nullopt;
        std::memcpy(address.sun_path + offset, value.data(), value.size());
        return address;
    }
    return std::nullopt;
}

socklen_t length_of(const sockaddr_un& address) {
    if (address.sun_path[0] != '\0') return sizeof address;
    // An abstract name is as long as it is, no terminating 0.
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::strlen(address.sun_path + 1));
}

// The Hello call, the first message on a bus, in this machine's byte order.
std::string hello_message() {
    std::string m;
    auto pad = [&](std::size_t to) {
        while (m.size() % to != 0) m += '\0';
    };
    auto u32 = [&](std::uint32_t value) {
        pad(4);
        char bytes[4];
        std::memcpy(bytes, &value, 4);
        m.append(bytes, 4);
    };
    auto field = [&](char code, char type, std::string_view value) {
        pad(8);
        m += code;
        m += '\1';
        m += type;
        m += '\0';
        u32(std::uint32_t(value.size()));
        m += value;
        m += '\0';
    };
    m += std::endian::native == std::endian::little ? 'l' : 'B';
    m += '\1';  // a method call
    m += '\0';  // no flags
    m += '\1';  // protocol version
    u32(0);     // no body
    u32(1);     // serial
    u32(0);     // the header fields' length, set below
    field('\1', 'o', "/org/freedesktop/DBus");
    field('\6', 's', "org.freedesktop.DBus");
    field('\2', 's', "org.freedesktop.DBus");
    field('\3', 's', "Hello");
    const auto fields = std::uint32_t(m.size() - 16);
    std::memcpy(m.data() + 12, &fields, 4);
    pad(8);
    return m;
}

Greeting greet(const sockaddr_un& address, Clock::time_point deadline) {
    const Socket socket;
    if (socket.fd() < 0) return Greeting::Unknown;
    if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), length_of(address)) != 0) {
        // A daemon that is stopped with its queue of connections full keeps a connection waiting.
        if (errno != EAGAIN && errno != EINPROGRESS) return Greeting::Unreachable;
        if (!ready(socket.fd(), POLLOUT, deadline)) return Greeting::Silent;
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            return Greeting::Unreachable;
    }
    std::string uid_hex;
    for (const char digit : std::to_string(::getuid())) {
        static constexpr char kHex[] = "0123456789abcdef";
        uid_hex += kHex[(unsigned char)digit >> 4];
        uid_hex += kHex[digit & 0xF];
    }
    const std::string auth = std::string(1, '\0') + "AUTH EXTERNAL " + uid_hex + "\r\n";
    if (!send_all(socket.fd(), auth, deadline)) return Greeting::Silent;
    std::string reply;
    while (reply.find("\r\n") == std::string::npos)
        if (!receive(socket.fd(), reply, reply.size() + 1, deadline)) return Greeting::Silent;
    // Rejected, it has answered all the same: libdbus then fails at once.
    if (!reply.starts_with("OK ")) return Greeting::Answered;
    if (!send_all(socket.fd(), "BEGIN\r\n" + hello_message(), deadline)) return Greeting::Silent;
    // Nothing comes before Hello's answer: its fixed header's first 16 bytes will do.
    reply.clear();
    return receive(socket.fd(), reply, 16, deadline) ? Greeting::Answered : Greeting::Silent;
}

}  // namespace

Greeting greet_bus(std::string_view address, Clock::time_point deadline) {
    while (!address.empty()) {
        const std::size_t semicolon = address.find(';');
        const std::string_view entry = address.substr(0, semicolon);
        address = semicolon == std::string_view::npos ? std::string_view{} : address.substr(semicolon + 1);
        if (entry.empty()) continue;
        const std::optional<sockaddr_un> socket = unix_address(entry);
        if (!socket) return Greeting::Unknown;
        const Greeting greeting = greet(*socket, deadline);
        if (greeting != Greeting::Unreachable) return greeting;  // else libdbus tries the next
    }
    return Greeting::Unreachable;
}

}  // namespace rt
