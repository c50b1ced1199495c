// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRegion>
#include <QWidget>

namespace rt {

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
    QImage below(qreal ratio, QImage::Format format = QImage::Format_ARGB32_Premultiplied) const;
    void compose_below(const QImage& shown, const QImage& before);
    QImage drawing_only(const QRect& device) const;

    QImage image_;  // what the area shows, in device pixels of the sharpest screen
    QRegion dirty_;
    int draw_width_ = 1;
    QColor fore_;
    QFont font_;
};

}  // namespace rt
