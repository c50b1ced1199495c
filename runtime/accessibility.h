// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// What a screen reader is told of our windows, beyond Qt's own: the names of the controls as
// their tables give them, the roles of our own widgets (windows are frames, option buttons
// radio buttons, run-time text the name of what it is printed on), single-line boxes that
// answer at the end of their text, and the news of a handler: what it changed out of the
// user's focus is announced once it has returned.
// It does not draw. The keys handed to the reader, and the clicks behind them, are the
// business of desktop/key_forwarding.h; the filter of the bridge's messages is in
// desktop/bridge_messages.h.

#include <functional>
#include <memory>

class QEvent;
class QObject;
class QString;
class QWidget;

namespace rt {

struct Control;
struct Window;

// Names a control made from its row: its own accessible name, else its caption without the
// access key, else (a box) its label's text; a picture is also described by what it shows.
void name_control(QWidget* widget, const Window& table, const Control& row);
// The drawing area has a name only while it holds run-time text.
void name_drawing_area(QWidget* area);
// Shows a notification in the window that a screen reader speaks.
void announce(QWidget* window, const QString& text);

struct ReaderParts;

// The screen reader's part: what it is told of each window (where its Tab cycle begins, what
// its printed text is, where its drawing area is read), the news of the handler that runs, the
// focus told last, and the keys waiting for the reader's answer (their queue a child of the
// application object, ended with it). One a program, held by its runtime and handed to the
// windows. The interfaces Qt asks our factory for and Qt's update handler, plain functions that
// Qt calls, reach the newest one alive; nothing else does.
class Accessibility {
public:
    Accessibility();
    ~Accessibility();
    Accessibility(const Accessibility&) = delete;
    Accessibility& operator=(const Accessibility&) = delete;

    // Puts our accessible interfaces before Qt's own; once the application object stands.
    void install();

    // A key from the display, handed to the screen reader before anything else sees it, in
    // place of Qt's bridge (see desktop/key_forwarding.h), and the clicks made while keys wait
    // for its answer: true when it was taken (then it reaches the program later, in its order,
    // unless the screen reader keeps it). From the application's notify, which runs before
    // every event filter.
    bool hand_key(QObject* receiver, QEvent* event);

    // What the window is for, and what the text printed on it is, as its table says.
    void describe_window(QWidget* window, const Window& table);
    // The control where the window's Tab cycle begins: a screen reader lists the controls from it.
    void set_tab_start(QWidget* window, QWidget* first);

    // The news of one handler, told in its window once it has returned. In a window whose table
    // says its handlers animate, the first wait starts an animation, told then; its end is told
    // with the rest of the news. These, to forget_printed, are with the notifications, in
    // reader_news.cpp.
    void begin_news(QWidget* window, bool animated);
    // The telling of the news, to run once the input held during the handler has been delivered:
    // a key that reaches the program then (a focus moved) does not cut it short.
    std::function<void()> end_news();
    void note_wait();
    // A box written by the handler (told when it has not the focus).
    void note_change(QWidget* box);
    // Run-time text printed on a shape (which it then describes) or on the drawing area (which
    // gathers it, line after line, and is read where its first text stands: top, in the window's
    // logical pixels); forget_printed when the drawing is cleared.
    void note_printed(QWidget* on, const QString& text, int top);
    void forget_printed(QWidget* on);

private:
    std::unique_ptr<ReaderParts> parts_;
    ReaderParts* previous_ = nullptr;
};

}  // namespace rt
