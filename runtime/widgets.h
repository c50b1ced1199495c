#pragma once

// The style of the controls, and the widgets behind a window's controls that Qt does not offer
// as they are: a push button painted solid in its own colour with its picture above the caption,
// a shape control, and the run-time drawing surface.

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QWidget>

#include "runtime/window_table.h"

namespace rt {

// The controls' look: Fusion, with the frame of a dimmed box drawn dimmed like its text.
class Style : public QProxyStyle {
    Q_OBJECT

public:
    Style();
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};

// Keeps push-button focus, Enter, Space and access-key behaviour; only the look is its own.
class SolidButton : public QPushButton {
    Q_OBJECT

public:
    SolidButton(const QString& caption, const QColor& back, const QPixmap& picture, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor back_;
    QPixmap picture_;
};

// One of a window's option buttons, which form one group: selecting one clears the others, and
// clicking the selected one keeps it. Unlike Qt's exclusive radio buttons, Tab visits every one
// of them in the window's focus order. An arrow key moves to the next (Down, Right) or previous
// (Up, Left) option button of the group in that order, round the ends, and selects it.
class OptionButton : public QRadioButton {
    Q_OBJECT

public:
    OptionButton(const QString& caption, QWidget* parent);

protected:
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Alt chords on one window, watched on the window and each of its controls. Alt with a button's
// access key presses that button whatever the letter's case (Shift, Caps Lock); Qt's own
// shortcut has already taken the plain chord. Any other Alt chord does nothing: it never types
// into a box. AltGr is not Alt and types as usual.
class AccessKeys : public QObject {
    Q_OBJECT

public:
    explicit AccessKeys(QWidget* window);
    void watch(QWidget* widget) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
};

class ShapeWidget : public QWidget {
    Q_OBJECT

public:
    ShapeWidget(ShapeKind kind, std::optional<QColor> fill, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ShapeKind kind_;
    std::optional<QColor> fill_;
};

// A transparent image over the whole client area, made when first drawn on (a window that is
// never drawn on has none). Drawing goes into the image and marks a dirty region; flush()
// repaints what is still dirty synchronously, which puts it on the screen at once. The runtime
// flushes before every idle wait and after every handler.
// Drawing is aliased, so drawing the same figure again in the background colour erases it
// exactly. It takes no mouse input and no focus.
class Surface : public QWidget {
    Q_OBJECT

public:
    Surface(const QFont& font, const QColor& fore, QWidget* parent);

    void set_draw_width(int pixels) { draw_width_ = pixels < 1 ? 1 : pixels; }
    void set_fore_color(const QColor& color) { fore_ = color; }
    const QColor& fore_color() const { return fore_; }
    QFont& font() { return font_; }
    double current_x = 0.0;  // twips
    double current_y = 0.0;

    void circle(float x, float y, float radius, const QColor& color);
    void segment(float x1, float y1, float x2, float y2, const QColor& color);
    void box(float x1, float y1, float x2, float y2, const QColor& color);
    void text(const QString& text);  // at the current position, which moves past it
    void tab(int column);
    qreal column_width();  // logical pixels
    void new_line();
    void clear();  // drawing gone, position back to the top-left corner
    void flush();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void mark(const QRectF& logical);
    QPen pen(const QColor& color) const;
    QImage& canvas();  // the image, made at the first drawing
    void keep_up_with_screen();

    QImage image_;
    QRegion dirty_;
    int draw_width_ = 1;
    QColor fore_;
    QFont font_;
};

}  // namespace rt
