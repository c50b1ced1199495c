// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// The one owner of everything the runtime keeps for a program's life: its windows and the input
// hold, the pacer of the waits, the screen reader's part (names, news, keys), the random
// generator, the kept messages and stage, and the seams a test puts in. Each part is defined
// and made by the file that uses it; this file knows only their names, so it includes none of
// them and every part can reach the owner without a cycle of includes.
// It does nothing itself: it makes the parts, and ends them in the order written below.

#include <atomic>
#include <memory>

namespace rt {

struct Windows;      // program.cpp: the windows, the input hold, the end and idle hooks
struct Pacer;        // pacing.cpp: the schedule of the waits and its kernel timer
struct ReaderParts;  // accessibility.cpp: names and news for the screen reader, its keys
struct Generator;    // random.cpp: the program's generator and a test's random source
struct PrintSeam;    // form.cpp: a test's observer of printed text
struct Messages;     // diagnostics.cpp: the program's name, its stage, Qt's kept messages

// Made and ended by the file that defines the part.
template <typename Part>
struct PartEnd {
    void operator()(Part* part) const;
};
template <typename Part>
using Owned = std::unique_ptr<Part, PartEnd<Part>>;
template <typename Part>
Owned<Part> make_part();

class Runtime {
public:
    // Becomes the current one (a test may make its own over the one it had: that one is
    // current again once it ends).
    Runtime();
    // Ends the parts in this order:
    //  1. the windows (any left; run() has destroyed them already, under the application
    //     object) with the input hold and the end and idle hooks;
    //  2. the screen reader's part (what it knows of the windows, the key queue);
    //  3. the pacer (its kernel timer is closed);
    //  4. the generator and the print observer;
    //  5. last the messages, so that Qt's words until then still find the stage;
    // then the one before it (none, at the program's end) is current again.
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The one run() made. A test program that shows windows without run() gets one at its first
    // use, which stays until the process ends (the test's unload_all destroys its windows).
    static Runtime& current();
    // The current one, if any: for what Qt or the C library calls at any time (a message
    // handler, an exit handler), which must not make one.
    static Runtime* if_any() { return current_.load(); }

    Owned<Messages> messages;
    Owned<PrintSeam> print_seam;
    Owned<Generator> generator;
    Owned<Pacer> pacer;
    Owned<ReaderParts> reader;
    Owned<Windows> windows;

private:
    // The one pointer to the owner: Qt's message and accessibility handlers are plain
    // functions, and find the parts only through it. Atomic: Qt's threads write messages too.
    static std::atomic<Runtime*> current_;
    Runtime* previous_ = nullptr;
};

}  // namespace rt
