// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// Whether a D-Bus daemon answers at all, asked over its socket with the protocol's first words
// (authentication, then Hello) against a deadline: no libdbus, no Qt, no thread. Qt's D-Bus
// connections are all made on one thread of Qt's, each waiting as long as the daemon takes; a
// stopped daemon keeps that thread, and every connection behind it, waiting for good.

#include <chrono>
#include <string_view>

namespace rt {

enum class Greeting {
    Answered,     // the daemon took the connection and answered Hello
    Silent,       // it took the connection, or kept it waiting, without answering in time
    Unreachable,  // no socket there, or it refused: libdbus fails at once too
    Unknown,      // an address of a kind not asked here (tcp, launchd, ...)
};

// The address as D-Bus writes it: entries separated by ';', the first that connects is used.
Greeting greet_bus(std::string_view address, std::chrono::steady_clock::time_point deadline);

}  // namespace rt
