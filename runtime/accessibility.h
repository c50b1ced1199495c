#pragma once

// What a screen reader is told of our windows, beyond Qt's own: the roles of our own widgets
// (windows are frames, option buttons radio buttons, run-time text the name of what it is
// printed on), single-line boxes that answer at the end of their text, and the news of a
// handler: what it changed out of the user's focus is announced once it has returned.
// It does not draw, and holds no input back.

class QString;
class QWidget;

namespace rt {

// The dynamic property of a window that holds the first control of its Tab cycle.
inline constexpr char kTabStartProperty[] = "rt_tab_start";

// Puts our accessible interfaces before Qt's own; once the application object stands.
void install_accessibility();

// Shows a notification in the window that a screen reader speaks.
void announce(QWidget* window, const QString& text);

// The news of one handler, told in its window once it has returned.
void begin_news(QWidget* window);
void end_news();
// A box written by the handler (told when it has not the focus), or a control whose run-time
// text changed; forget_change when that text is gone again.
void note_change(QWidget* control);
void forget_change(QWidget* control);
// The handler drew a figure; its waits after one are an animation, whose start is told at
// the first wait and whose end with the rest of the news.
void note_figure();
void note_wait();

}  // namespace rt
