#pragma once

// What a screen reader is told of our windows, beyond Qt's own: the names of the controls as
// their tables give them, the roles of our own widgets (windows are frames, option buttons
// radio buttons, run-time text the name of what it is printed on), single-line boxes that
// answer at the end of their text, and the news of a handler: what it changed out of the
// user's focus is announced once it has returned.
// It does not draw, and holds no input back.

class QString;
class QWidget;

namespace rt {

struct Control;
struct Window;

// Puts our accessible interfaces before Qt's own; once the application object stands.
void install_accessibility();

// Names a control made from its row: its own accessible name, else its caption without the
// access key, else (a box) its label's text; a picture is also described by what it shows.
void name_control(QWidget* widget, const Window& table, const Control& row);
// The drawing area has a name only while it holds run-time text.
void name_drawing_area(QWidget* area);
// The control where the window's Tab cycle begins: a screen reader lists the controls from it.
void set_tab_start(QWidget* window, QWidget* first);

// Shows a notification in the window that a screen reader speaks.
void announce(QWidget* window, const QString& text);

// The news of one handler, told in its window once it has returned. In a window whose table
// says its handlers animate, the first wait starts an animation, told then; its end is told
// with the rest of the news.
void begin_news(QWidget* window, bool animated);
void end_news();
void note_wait();
// A box written by the handler (told when it has not the focus).
void note_change(QWidget* box);
// Run-time text printed on a shape (which it then describes) or on the drawing area (which
// gathers it, line after line); forget_printed when the drawing is cleared.
void note_printed(QWidget* on, const QString& text);
void forget_printed(QWidget* on);

}  // namespace rt
