// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/desktop/bus_greeting.h"

#include <dirent.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace rt {
namespace {

using Clock = std::chrono::steady_clock;

// The authentication's reply is a line of some 40 bytes ("OK" and the server's id).
constexpr std::size_t kLineLimit = 512;
// What a daemon sends before the answers asked for (NameAcquired, a few signals) is small.
constexpr std::size_t kReadLimit = 256 * 1024;
constexpr std::uint8_t kNoAutoStart = 0x2;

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

// The entries of an address, in order, as libdbus tries them: separated by ';', none empty.
std::vector<std::string_view> entries_of(std::string_view address) {
    std::vector<std::string_view> entries;
    while (!address.empty()) {
        const std::size_t semicolon = address.find(';');
        if (semicolon != 0) entries.push_back(address.substr(0, semicolon));
        address = semicolon == std::string_view::npos ? std::string_view{} : address.substr(semicolon + 1);
    }
    return entries;
}

// An entry's kind and its key=value pairs, unescaped; nothing for a broken escape.
struct Entry {
    std::string text;  // as written
    std::string kind;
    std::vector<std::pair<std::string, std::string>> values;
    std::optional<std::string> value(std::string_view key) const {
        for (const auto& [k, v] : values)
            if (k == key) return v;
        return std::nullopt;
    }
};

std::optional<Entry> parse_entry(std::string_view text) {
    Entry entry{.text = std::string(text), .kind = {}, .values = {}};
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    entry.kind = std::string(text.substr(0, colon));
    text.remove_prefix(colon + 1);
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view pair = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        const std::optional<std::string> value = unescape(pair.substr(equals + 1));
        if (!value) return std::nullopt;
        entry.values.emplace_back(std::string(pair.substr(0, equals)), *value);
    }
    return entry;
}

// The socket addresses libdbus would try for the entry, in its order.
struct Target {
    sockaddr_storage address{};
    socklen_t length = 0;
};

HostLookup host_lookup = &::getaddrinfo;

std::vector<Target> targets_of(const addrinfo* found) {
    std::vector<Target> targets;
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        Target target;
        std::memcpy(&target.address, a->ai_addr, a->ai_addrlen);
        target.length = a->ai_addrlen;
        targets.push_back(target);
    }
    return targets;
}

// A tcp entry's host looked up on a thread of its own, which closes its end of a pipe when done:
// a resolver that takes its time keeps no one past a deadline. Abandoned, the thread ends on its
// own when the lookup does, and drops what it found.
class Lookup {
public:
    // Nothing when no thread or pipe could be had.
    static std::shared_ptr<Lookup> start(const std::string& host, const std::string& port, int family) {
        auto lookup = std::make_shared<Lookup>();
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return nullptr;
        lookup->done_fd_ = ends[0];
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_family = family;
        hints.ai_flags = AI_ADDRCONFIG;
        try {
            std::thread([lookup, host, port, hints, lookup_with = host_lookup, write_end = ends[1]] {
                addrinfo* found = nullptr;
                const bool ok = lookup_with(host.c_str(), port.c_str(), &hints, &found) == 0;
                {
                    const std::lock_guard lock(lookup->mutex_);
                    lookup->targets_ = ok ? targets_of(found) : std::vector<Target>{};
                    lookup->done_ = true;
                }
                if (ok) ::freeaddrinfo(found);
                ::close(write_end);
            }).detach();
        } catch (const std::system_error&) {
            ::close(ends[1]);
            return nullptr;
        }
        return lookup;
    }
    Lookup() = default;
    Lookup(const Lookup&) = delete;
    Lookup& operator=(const Lookup&) = delete;
    ~Lookup() {
        if (done_fd_ >= 0) ::close(done_fd_);
    }

    // Readable (closed) once the lookup is done.
    int done_fd() const { return done_fd_; }
    // The addresses found (none when the name does not resolve), once done.
    std::optional<std::vector<Target>> targets() {
        const std::lock_guard lock(mutex_);
        if (!done_) return std::nullopt;
        return targets_;
    }

private:
    std::mutex mutex_;
    bool done_ = false;
    std::vector<Target> targets_;
    int done_fd_ = -1;
};

// The socket addresses libdbus would try for the entry, in its order, or the lookup that finds
// them (a tcp host given by name).
struct EntryTargets {
    std::vector<Target> targets;
    std::shared_ptr<Lookup> lookup;
};

EntryTargets targets_of(const Entry& entry) {
    EntryTargets found;
    std::vector<Target>& targets = found.targets;
    if (entry.kind == "unix") {
        const std::optional<std::string> path = entry.value("path");
        const std::optional<std::string> abstract = entry.value("abstract");
        const std::string name = path ? *path : abstract.value_or("");
        const std::size_t offset = path ? 0 : 1;  // an abstract name starts with a 0
        sockaddr_un address{};
        if (name.empty() || name.size() + offset >= sizeof address.sun_path) return found;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + offset, name.data(), name.size());
        Target target;
        std::memcpy(&target.address, &address, sizeof address);
        // An abstract name is as long as it is, no terminating 0.
        target.length = path ? socklen_t(sizeof address)
                             : socklen_t(offsetof(sockaddr_un, sun_path) + offset + name.size());
        targets.push_back(target);
    } else if (entry.kind == "tcp") {
        const std::string host = entry.value("host").value_or("localhost");
        const std::string port = entry.value("port").value_or("0");
        const std::string family = entry.value("family").value_or("");
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_family = family == "ipv4" ? AF_INET : family == "ipv6" ? AF_INET6 : AF_UNSPEC;
        // A numeric host takes no lookup; a name is looked up meanwhile.
        hints.ai_flags = AI_ADDRCONFIG | AI_NUMERICHOST;
        addrinfo* numeric = nullptr;
        if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &numeric) == 0) {
            targets = targets_of(numeric);
            ::freeaddrinfo(numeric);
        } else {
            found.lookup = Lookup::start(host, port, hints.ai_family);
        }
    }
    return found;
}

// The entry's addresses, a name looked up by the deadline at the latest.
std::vector<Target> targets_by(const Entry& entry, Clock::time_point deadline) {
    EntryTargets found = targets_of(entry);
    if (!found.lookup) return found.targets;
    for (;;) {
        if (std::optional<std::vector<Target>> targets = found.lookup->targets()) return *targets;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return {};
        pollfd done{found.lookup->done_fd(), POLLIN, 0};
        if (::poll(&done, 1, int(left)) < 0 && errno != EINTR) return {};
    }
}

bool is_ungreetable(std::string_view kind) {
    // unixexec and autolaunch start a process; the others are spoken with what is not here.
    return kind == "unixexec" || kind == "autolaunch" || kind == "launchd" || kind == "nonce-tcp" ||
           kind == "systemd";
}

// A D-Bus message in this machine's byte order.
class Message {
public:
    std::string bytes;

    void pad(std::size_t to) {
        while (bytes.size() % to != 0) bytes += '\0';
    }
    void u32(std::uint32_t value) {
        pad(4);
        char raw[4];
        std::memcpy(raw, &value, 4);
        bytes.append(raw, 4);
    }
    void string(std::string_view value) {
        u32(std::uint32_t(value.size()));
        bytes += value;
        bytes += '\0';
    }
};

std::string method_call(std::uint32_t serial, const BusQuestion& call, std::uint8_t flags) {
    Message body;
    for (const std::string& argument : call.arguments) body.string(argument);
    Message m;
    m.bytes += std::endian::native == std::endian::little ? 'l' : 'B';
    m.bytes += '\1';  // a method call
    m.bytes += char(flags);
    m.bytes += '\1';  // protocol version
    m.u32(std::uint32_t(body.bytes.size()));
    m.u32(serial);
    m.u32(0);  // the header fields' length, set below
    auto field = [&](char code, char type, std::string_view value) {
        m.pad(8);
        m.bytes += code;
        m.bytes += '\1';
        m.bytes += type;
        m.bytes += '\0';
        if (type == 'g') {
            m.bytes += char(value.size());
            m.bytes += value;
            m.bytes += '\0';
        } else {
            m.string(value);
        }
    };
    field('\1', 'o', call.path);
    field('\6', 's', call.destination);
    field('\2', 's', call.interface);
    field('\3', 's', call.member);
    if (!call.arguments.empty()) field('\10', 'g', std::string(call.arguments.size(), 's'));
    const auto fields = std::uint32_t(m.bytes.size() - 16);
    std::memcpy(m.bytes.data() + 12, &fields, 4);
    m.pad(8);
    return m.bytes + body.bytes;
}

// Reads a received message's values, in its own byte order; nothing past its end.
class Reader {
public:
    Reader(std::string_view bytes, bool big) : bytes_(bytes), big_(big) {}
    bool align(std::size_t to) {
        at_ = (at_ + to - 1) / to * to;
        return at_ <= bytes_.size();
    }
    std::optional<std::uint32_t> u32() {
        if (!align(4) || at_ + 4 > bytes_.size()) return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const auto byte = std::uint32_t(std::uint8_t(bytes_[at_ + std::size_t(i)]));
            value |= big_ ? byte << (8 * (3 - i)) : byte << (8 * i);
        }
        at_ += 4;
        return value;
    }
    std::optional<std::uint8_t> u8() {
        if (at_ >= bytes_.size()) return std::nullopt;
        return std::uint8_t(bytes_[at_++]);
    }
    std::optional<std::string> string() {
        const std::optional<std::uint32_t> size = u32();
        return size ? text(*size) : std::nullopt;
    }
    std::optional<std::string> signature() {
        const std::optional<std::uint8_t> size = u8();
        return size ? text(*size) : std::nullopt;
    }
    void seek(std::size_t to) { at_ = to; }
    std::size_t at() const { return at_; }

private:
    // A string's or a signature's bytes, after their length and before their closing NUL.
    std::optional<std::string> text(std::size_t size) {
        if (at_ + size + 1 > bytes_.size()) return std::nullopt;
        std::string value(bytes_.substr(at_, size));
        at_ += size + 1;
        return value;
    }

    std::string_view bytes_;
    bool big_;
    std::size_t at_ = 0;
};

struct Received {
    std::uint8_t type = 0;
    std::uint32_t reply_serial = 0;
    std::string error;
    BusAnswer answer;
};

// The first value of a body of this signature, a boolean or a string (or a variant of either).
void read_first_value(Reader& reader, std::string signature, BusAnswer& answer) {
    if (signature.starts_with("v")) {
        const std::optional<std::string> inner = reader.signature();
        if (!inner) return;
        signature = *inner;
    }
    if (signature.starts_with("b")) {
        if (const std::optional<std::uint32_t> value = reader.u32()) answer.boolean = *value != 0;
    } else if (signature.starts_with("s") || signature.starts_with("o")) {
        answer.text = reader.string();
    }
}

// The message's header and first value; nothing when it is not one.
std::optional<Received> parse_message(std::string_view bytes, std::size_t header_end) {
    Reader reader(bytes, bytes[0] == 'B');
    Received received;
    received.type = std::uint8_t(bytes[1]);
    reader.seek(16);
    std::string signature;
    while (reader.at() < header_end) {
        if (!reader.align(8) || reader.at() >= header_end) break;
        const std::optional<std::uint8_t> code = reader.u8();
        const std::optional<std::string> type = reader.signature();
        if (!code || !type || type->size() != 1) return std::nullopt;
        if ((*type)[0] == 's' || (*type)[0] == 'o') {
            const std::optional<std::string> value = reader.string();
            if (!value) return std::nullopt;
            if (*code == 4) received.error = *value;
        } else if ((*type)[0] == 'u') {
            const std::optional<std::uint32_t> value = reader.u32();
            if (!value) return std::nullopt;
            if (*code == 5) received.reply_serial = *value;
        } else if ((*type)[0] == 'g') {
            const std::optional<std::string> value = reader.signature();
            if (!value) return std::nullopt;
            if (*code == 8) signature = *value;
        } else {
            return std::nullopt;  // no other types in a header's fields
        }
    }
    reader.seek((header_end + 7) / 8 * 8);
    received.answer.came = true;
    received.answer.error = received.error;
    read_first_value(reader, signature, received.answer);
    return received;
}

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    void reset() { *this = Fd(); }

private:
    int fd_;
};

// One entry's conversation, advanced as its socket allows.
class Conversation {
public:
    Conversation(std::size_t entry, EntryTargets targets, std::string to_send, std::size_t questions)
        : entry_(entry),
          targets_(std::move(targets.targets)),
          lookup_(std::move(targets.lookup)),
          out_(std::move(to_send)),
          answers_(questions) {
        if (!lookup_) next_target();
    }

    std::size_t entry() const { return entry_; }
    std::optional<Greeting> verdict() const { return verdict_; }
    std::vector<BusAnswer>& answers() { return answers_; }
    int fd() const { return lookup_ ? lookup_->done_fd() : fd_.get(); }
    short events() const {
        return !lookup_ && (connecting_ || sent_ < out_.size()) ? POLLOUT | POLLIN : POLLIN;
    }

    // The verdict at the deadline, for a conversation still under way: once Hello has been
    // answered the bus has, whatever questions are still waiting (those come back not come).
    void give_up() {
        if (!verdict_) finish(authenticated_ && hello_ ? Greeting::Answered : Greeting::Silent);
    }

    void advance(short revents) {
        if (verdict_) return;
        if (lookup_) {
            std::optional<std::vector<Target>> targets = lookup_->targets();
            if (!targets) return;
            targets_ = std::move(*targets);
            lookup_.reset();
            return next_target();
        }
        if (connecting_) {
            if ((revents & (POLLOUT | POLLERR | POLLHUP)) == 0) return;
            int error = 0;
            socklen_t size = sizeof error;
            if (::getsockopt(fd_.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
                return next_target();  // libdbus tries the next address
            connecting_ = false;
        }
        while (sent_ < out_.size()) {
            const ssize_t n = ::send(fd_.get(), out_.data() + sent_, out_.size() - sent_, MSG_NOSIGNAL);
            if (n > 0) {
                sent_ += std::size_t(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            } else {
                // Gone before taking all: what it said already may still be read.
                out_.resize(sent_);
                break;
            }
        }
        receive();
    }

private:
    void finish(Greeting greeting) {
        verdict_ = greeting;
        fd_.reset();
    }

    void next_target() {
        while (next_ < targets_.size()) {
            const Target& target = targets_[next_++];
            fd_ = Fd(::socket(target.address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
            if (fd_.get() < 0) continue;
            if (::connect(fd_.get(), reinterpret_cast<const sockaddr*>(&target.address), target.length) ==
                0) {
                connecting_ = false;
                return;
            }
            // A daemon stopped with its queue of connections full keeps a connection waiting.
            if (errno == EINPROGRESS || errno == EAGAIN) {
                connecting_ = true;
                return;
            }
        }
        finish(Greeting::Unreachable);
    }

    void receive() {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fd_.get(), buffer, sizeof buffer, 0);
            if (n > 0) {
                received_ += std::size_t(n);
                in_.append(buffer, std::size_t(n));
                if (!take()) return;
                if (received_ > kReadLimit) return finish(Greeting::Garbled);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                return;
            } else {
                // Closed, or an error: as libdbus finds it, the connection has failed.
                return finish(authenticated_ && hello_ ? Greeting::Answered : Greeting::Closed);
            }
        }
    }

    // Takes what has come; false once there is a verdict.
    bool take() {
        if (!authenticated_) {
            const std::size_t end = in_.find("\r\n");
            if (end == std::string::npos) {
                if (in_.size() > kLineLimit) finish(Greeting::Garbled);
                return !verdict_;
            }
            const std::string_view line = std::string_view(in_).substr(0, end);
            if (line.starts_with("REJECTED") || line.starts_with("ERROR")) {
                finish(Greeting::Refused);
                return false;
            }
            // "OK" and the server's id: 32 hexadecimal digits.
            if (line.size() != 35 || !line.starts_with("OK ") ||
                !std::all_of(line.begin() + 3, line.end(), [](char c) { return hex_digit(c) >= 0; })) {
                finish(Greeting::Garbled);
                return false;
            }
            authenticated_ = true;
            in_.erase(0, end + 2);
        }
        while (in_.size() >= 16) {
            if ((in_[0] != 'l' && in_[0] != 'B') || in_[3] != '\1') {
                finish(Greeting::Garbled);
                return false;
            }
            Reader reader(in_, in_[0] == 'B');
            reader.seek(4);
            const std::uint64_t body = *reader.u32();
            (void)reader.u32();
            const std::uint64_t fields = *reader.u32();
            const std::uint64_t header_end = 16 + fields;
            const std::uint64_t size = (header_end + 7) / 8 * 8 + body;
            if (size > kReadLimit) {
                finish(Greeting::Garbled);
                return false;
            }
            if (in_.size() < size) return true;
            const std::optional<Received> message =
                parse_message(std::string_view(in_).substr(0, std::size_t(size)), std::size_t(header_end));
            in_.erase(0, std::size_t(size));
            if (!message) {
                finish(Greeting::Garbled);
                return false;
            }
            if (message->type != 2 && message->type != 3) continue;  // signals: NameAcquired and the like
            if (message->reply_serial == 1) {
                if (message->type == 3) {
                    finish(Greeting::Refused);
                    return false;
                }
                hello_ = true;
            } else if (message->reply_serial >= 2 && message->reply_serial - 2 < answers_.size()) {
                answers_[message->reply_serial - 2] = message->answer;
            }
            if (hello_ &&
                std::all_of(answers_.begin(), answers_.end(), [](const BusAnswer& a) { return a.came; })) {
                finish(Greeting::Answered);
                return false;
            }
        }
        return true;
    }

    std::size_t entry_;
    std::vector<Target> targets_;
    std::shared_ptr<Lookup> lookup_;  // while the host's name is looked up
    std::size_t next_ = 0;
    Fd fd_;
    bool connecting_ = false;
    std::string out_;
    std::size_t sent_ = 0;
    std::string in_;
    std::size_t received_ = 0;
    bool authenticated_ = false;
    bool hello_ = false;
    std::vector<BusAnswer> answers_;
    std::optional<Greeting> verdict_;
};

std::string uid_hex() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (const char digit : std::to_string(::getuid())) {
        hex += kHex[(unsigned char)digit >> 4];
        hex += kHex[digit & 0xF];
    }
    return hex;
}

}  // namespace

BusGreeting greet_bus(std::string_view address, Clock::time_point deadline,
                      std::span<const BusQuestion> questions) {
    BusGreeting result;
    // Everything at once, as the protocol allows: the authentication, Hello and the questions.
    const BusQuestion hello{.destination = "org.freedesktop.DBus",
                            .path = "/org/freedesktop/DBus",
                            .interface = "org.freedesktop.DBus",
                            .member = "Hello",
                            .arguments = {}};
    std::string words = std::string(1, '\0') + "AUTH EXTERNAL " + uid_hex() + "\r\nBEGIN\r\n";
    words += method_call(1, hello, 0);
    for (std::size_t i = 0; i < questions.size(); ++i)
        words += method_call(std::uint32_t(i + 2), questions[i], kNoAutoStart);

    std::vector<std::string> entries;
    std::vector<std::unique_ptr<Conversation>> conversations;
    std::vector<Greeting> verdicts;  // one for each entry, in order
    for (const std::string_view text : entries_of(address)) {
        const std::optional<Entry> entry = parse_entry(text);
        entries.emplace_back(text);
        verdicts.push_back(Greeting::Unreachable);  // a broken one, or of no kind libdbus knows
        if (!entry) continue;
        if (is_ungreetable(entry->kind)) {
            verdicts.back() = Greeting::Ungreetable;
            result.ungreeted.emplace_back(text);
            continue;
        }
        EntryTargets targets = targets_of(*entry);
        if (targets.targets.empty() && !targets.lookup) {
            // A name that could not be looked up meanwhile: libdbus would wait for its lookup.
            if (entry->kind == "tcp") verdicts.back() = Greeting::Silent;
            continue;
        }
        conversations.push_back(
            std::make_unique<Conversation>(entries.size() - 1, std::move(targets), words, questions.size()));
    }

    // Done once an entry has answered (libdbus is then given that one), or every entry is done.
    auto settled = [&] {
        bool pending = false;
        for (const auto& c : conversations) {
            if (c->verdict() == Greeting::Answered) return true;
            pending = pending || !c->verdict();
        }
        return !pending;
    };
    for (;;) {
        if (settled()) break;
        std::vector<pollfd> polled;
        std::vector<Conversation*> polled_of;
        for (const auto& c : conversations) {
            if (c->verdict()) continue;
            polled.push_back(pollfd{c->fd(), c->events(), 0});
            polled_of.push_back(c.get());
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        const int n = ::poll(polled.data(), polled.size(), int(left));
        if (n < 0 && errno != EINTR) break;
        // What came after the deadline is not counted.
        if (Clock::now() >= deadline) break;
        for (std::size_t i = 0; i < polled.size(); ++i)
            if (polled[i].revents != 0) polled_of[i]->advance(polled[i].revents);
    }
    for (const auto& c : conversations) {
        c->give_up();
        verdicts[c->entry()] = *c->verdict();
    }
    for (const auto& c : conversations) {
        if (*c->verdict() != Greeting::Answered) continue;
        result.greeting = Greeting::Answered;
        result.entry = entries[c->entry()];
        result.answers = std::move(c->answers());
        return result;
    }
    for (const Greeting verdict : verdicts)
        if (verdict != Greeting::Unreachable) {
            result.greeting = verdict;
            break;
        }
    return result;
}

void set_host_lookup(HostLookup lookup) { host_lookup = lookup != nullptr ? lookup : &::getaddrinfo; }

std::vector<std::string> greetable_entries(std::string_view address, std::vector<std::string>& left_out) {
    std::vector<std::string> entries;
    for (const std::string_view text : entries_of(address)) {
        const std::optional<Entry> entry = parse_entry(text);
        if (entry && is_ungreetable(entry->kind))
            left_out.emplace_back(text);
        else
            entries.emplace_back(text);
    }
    return entries;
}

void cut_connections_to(std::string_view address) {
    std::vector<Target> targets;
    std::vector<std::string> left_out;
    for (const std::string& text : greetable_entries(address, left_out))
        if (const std::optional<Entry> entry = parse_entry(text)) {
            // Qt's connection was made to the addresses a lookup found a moment ago.
            const std::vector<Target> more =
                targets_by(*entry, Clock::now() + std::chrono::milliseconds(100));
            targets.insert(targets.end(), more.begin(), more.end());
        }
    if (targets.empty()) return;
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir("/proc/self/fd"), ::closedir);
    if (!folder) return;
    while (const dirent* file = ::readdir(folder.get())) {
        const int fd = std::atoi(file->d_name);
        struct stat status {};
        if (fd <= 2 || ::fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)) continue;
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
        for (const Target& target : targets) {
            bool same = false;
            if (peer.ss_family != target.address.ss_family) continue;
            if (peer.ss_family == AF_UNIX) {
                const auto& a = reinterpret_cast<const sockaddr_un&>(peer);
                const auto& b = reinterpret_cast<const sockaddr_un&>(target.address);
                const std::size_t name = offsetof(sockaddr_un, sun_path);
                const std::size_t size = std::min<std::size_t>(length, target.length);
                same = size > name &&
                       (a.sun_path[0] == '\0'
                            ? length == target.length && std::memcmp(a.sun_path, b.sun_path, size - name) == 0
                            : std::strncmp(a.sun_path, b.sun_path, sizeof a.sun_path) == 0);
            } else {
                same = length == target.length && std::memcmp(&peer, &target.address, length) == 0;
            }
            if (same) ::shutdown(fd, SHUT_RDWR);
        }
    }
}

}  // namespace rt
