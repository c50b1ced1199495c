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

// The run-time drawing over the whole client area, above the shapes and labels and below the
// other controls. Until something is drawn it is transparent and has no image. From the first
// drawing on it is opaque: one image holds what the area shows, the window's background and
// the controls below composed into it, the drawing on top, so that a repaint copies only the
// changed part of that image and nothing below it is painted. Where a control below changes,
// or a sharper screen comes, the area is composed again: each pixel that differs from what lay
// below is drawing and stays (a pixel drawn in the very colour below it counts as below).
// Drawing marks a dirty region; flush() repaints it synchronously, which puts it on the screen
// at once. The runtime flushes before every idle wait and after every handler. clear() lets the
// image go, and the window paints its background and controls again.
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
    // Changes a control below the drawing (a label's text), keeping the drawing above it.
    template <typename Change>
    void change_below(Change change) {
        const QImage before = image_.isNull() ? QImage() : below(image_.devicePixelRatio());
        change();
        if (!before.isNull()) compose_below(image_, before);
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    template <typename Figure>
    void draw(const QColor& color, const QRectF& reach, Figure figure);
    void mark(const QRectF& logical);
    QPen pen(const QColor& color) const;
    QImage& canvas();  // the image, made at the first drawing
    void keep_up_with_screen();
    QList<QWidget*> widgets_below(const QRect& logical) const;
    QImage below(qreal ratio) const;
    void compose_below(const QImage& shown, const QImage& before);
    QImage drawing_only(const QRect& device) const;

    QImage image_;  // what the area shows, in device pixels of the sharpest screen
    QRegion dirty_;
    int draw_width_ = 1;
    QColor fore_;
    QFont font_;
};

}  // namespace rt
