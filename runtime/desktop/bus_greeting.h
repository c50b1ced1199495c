// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// Whether a D-Bus daemon answers, asked over its sockets with the protocol's first words
// (authentication, Hello, then a few questions, all sent at once) against a deadline: no libdbus,
// no Qt, no thread. Qt's D-Bus connections are all made on one thread of Qt's, each waiting as
// long as the daemon takes; a stopped daemon keeps that thread, and every connection behind it,
// waiting for good.
//
// Promised: it returns by the deadline (plus a poll's wake-up), whatever the daemon sends or
// withholds; it reads at most a few hundred kilobytes; it starts no process and leaves no socket
// open; every entry of the address that libdbus would try (unix path, abstract, tcp) is greeted,
// all at once, a tcp host's name looked up meanwhile on a thread of its own (one not found by the
// deadline is Silent: libdbus would wait for it). Not promised: that the daemon still answers when
// Qt connects later.

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct addrinfo;

namespace rt {

enum class Greeting {
    Answered,     // it authenticated the connection and answered Hello
    Refused,      // it answered, but no: the authentication rejected (another user's bus), Hello an error
    Closed,       // it took the connection and closed it before answering Hello
    Garbled,      // it answered what is not D-Bus (no line end, NUL bytes, escape codes, a huge line)
    Silent,       // it took the connection, or kept it waiting, without answering by the deadline
    Unreachable,  // nothing listens there, or no entry of a kind that connects: libdbus fails at once
    Ungreetable,  // an entry of a kind that starts a process (unixexec, autolaunch), or of one not spoken
                  // here
};

// A method call asked after Hello, its arguments all strings. It never starts a service.
struct BusQuestion {
    std::string destination;
    std::string path;
    std::string interface;
    std::string member;
    std::vector<std::string> arguments;
};

struct BusAnswer {
    bool came = false;                // a reply or an error, before the deadline
    std::string error;                // the error's name; empty for a reply
    std::optional<bool> boolean;      // its first value, when a boolean (or a variant holding one)
    std::optional<std::string> text;  // its first value, when a string (or a variant holding one)
};

struct BusGreeting {
    // The answered entry's, else that of the first entry libdbus would have used.
    Greeting greeting = Greeting::Unreachable;
    std::string entry;                   // the first entry (in the address's order) that answered
    std::vector<std::string> ungreeted;  // entries of the Ungreetable kinds, as written
    std::vector<BusAnswer> answers;      // the answered entry's, one for each question
};

// The address as D-Bus writes it: entries separated by ';', libdbus uses the first that connects.
BusGreeting greet_bus(std::string_view address, std::chrono::steady_clock::time_point deadline,
                      std::span<const BusQuestion> questions = {});

// The address's entries that greet_bus greets, in order; the Ungreetable ones go to left_out.
std::vector<std::string> greetable_entries(std::string_view address, std::vector<std::string>& left_out);

// How tcp host names are looked up: getaddrinfo's signature; set by tests (nullptr: getaddrinfo),
// before any greeting.
using HostLookup = int (*)(const char* host, const char* port, const addrinfo* hints, addrinfo** found);
void set_host_lookup(HostLookup lookup);

// Ends this process's connections to the address's sockets, made by others meanwhile (Qt's,
// while it was greeted), so that whoever waits on one wakes at once with the connection lost.
// The sockets stay open for their owners to close.
void cut_connections_to(std::string_view address);

}  // namespace rt
