// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// What a program writes on its standard error, and how it ends when it cannot go on. Until the
// application object stands, Qt's messages are kept back. Should it fail to start (no display,
// one that refuses us, no platform plugin), they follow a Turkish first line, and the program
// ends with status 1: no core dump, no advice to reinstall. So it ends too when the display
// goes away later, or when memory or a thread cannot be had.

#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>

namespace rt {

// Where the program is in its life, for what a message means.
enum class Stage {
    Starting,  // no application object yet: Qt's messages are kept back
    Running,   // it stands: messages go out as they come, and a library's exit() ends at once
    Looping,   // its event loop runs
    Finished,  // the loop has returned: the program ends as usual
};

// The messages' part: the program's name, its stage, and what Qt said while it was Starting. One
// a program, held by its runtime. Qt's message handler and the C library's exit handler, plain
// functions called at any time (the program's end, Qt's threads), write through the newest one
// alive; nothing else reaches it but through the runtime that hands it on.
class Messages {
public:
    Messages();
    ~Messages();  // from then on, Qt's messages are written as they come
    Messages(const Messages&) = delete;
    Messages& operator=(const Messages&) = delete;

    // Takes Qt's messages from now on, for the program at that path (its argv[0]).
    void install_message_handler(const char* program_path);
    // Running writes out what Qt said before.
    void set_stage(Stage stage);
    Stage stage() const { return stage_; }
    // From now on, a library's exit() ends the program at once while it is Running or Looping
    // (see there); once in a process, as run() starts.
    void guard_exit();
    // One line, "<program>: <text>".
    void say(const QString& text);
    // No memory left for what the program is doing: it says so, worded for its stage, and ends.
    [[noreturn]] void end_for_want_of_memory();

private:
    friend struct MessageHandlers;  // Qt's message handler and the exit handler, in diagnostics.cpp
    // Our line, then what Qt said before and its last word, and the end: status 1, at once.
    [[noreturn]] void end_with(const QString& reason, const QString& qt_line);
    QString no_memory_line() const;

    std::mutex mutex_;  // the bus check's thread may have its say meanwhile
    const char* program_ = "";
    std::atomic<Stage> stage_ = Stage::Starting;
    QStringList kept_;
    Messages* previous_ = nullptr;
};

// Whether the address-space limit leaves room for the start. Below it, the libraries that a start
// goes through (Xlib's locale database, fontconfig's configuration) crash on an allocation that
// fails rather than report it: the program says there is too little memory instead. Under a
// limit it also has every thread allocate from the one heap (see there); first thing in main.
bool room_to_start();

}  // namespace rt
