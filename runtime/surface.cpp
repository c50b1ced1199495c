// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/surface.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include "runtime/window_table.h"

namespace rt {

namespace {

constexpr float px(double twips) { return float(twips / kTwipsPerPixel); }

// The width of the font's average character, as fonts long defined it: the advances of the
// lowercase letters and the blank, weighted by how often they occur in text (per thousand).
// Qt's own average counts every glyph of the font, accents and wide scripts included, which
// makes the columns of Print far wider than the text they hold.
qreal average_char_width(const QFontMetricsF& fm) {
    static constexpr std::pair<char, int> kWeights[] = {
        {'a', 64}, {'b', 14}, {'c', 27}, {'d', 35}, {'e', 100}, {'f', 20}, {'g', 14}, {'h', 42}, {'i', 63},
        {'j', 3},  {'k', 6},  {'l', 35}, {'m', 20}, {'n', 56},  {'o', 56}, {'p', 17}, {'q', 4},  {'r', 49},
        {'s', 56}, {'t', 71}, {'u', 31}, {'v', 10}, {'w', 18},  {'x', 3},  {'y', 18}, {'z', 2},  {' ', 166}};
    qreal sum = 0;
    for (const auto& [c, weight] : kWeights) sum += fm.horizontalAdvance(QLatin1Char(c)) * weight;
    return sum / 1000;
}

}  // namespace

Surface::Surface(const QFont& font, const QColor& fore, QWidget* parent)
    : QWidget(parent), fore_(fore), font_(font) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    resize(parent->size());
    font_.setStyleStrategy(QFont::NoAntialias);
}

namespace {

QImage device_image(QSizeF logical, qreal ratio, QImage::Format format) {
    QImage image((logical * ratio).toSize(), format);
    image.setDevicePixelRatio(ratio);
    return image;
}

QRect device_rect(const QRect& logical, qreal ratio) {
    return QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio).toAlignedRect();
}

}  // namespace

QImage& Surface::canvas() {
    if (image_.isNull()) {
        // As sharp as the sharpest screen, so that the window stays sharp wherever it is moved;
        // on a screen of a lower scale each pixel shown is one of the image's, never a blend.
        qreal ratio = devicePixelRatioF();
        for (const QScreen* screen : QGuiApplication::screens())
            ratio = qMax(ratio, screen->devicePixelRatio());
        // Opaque, as the window below is: in a format without alpha each picture reaches the
        // screen as a plain copy, where an image with alpha is blended pixel by pixel. Made so
        // from the start: converting an image this size starts Qt's thread pool.
        image_ = below(ratio, QImage::Format_RGB32);
        // From now on nothing below needs painting: the image shows it.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    return image_;
}

// The shapes and labels that reach into an area, bottom first.
QList<QWidget*> Surface::widgets_below(const QRect& logical) const {
    QList<QWidget*> found;
    const QWidget* window = parentWidget();
    for (QObject* child : window->children()) {
        if (child == this) break;
        auto* below = qobject_cast<QWidget*>(child);
        if (below != nullptr && below->isVisibleTo(window) && below->geometry().intersects(logical))
            found.append(below);
    }
    return found;
}

// What lies below the drawing, over the whole area, at a scale.
QImage Surface::below(qreal ratio, QImage::Format format) const {
    QImage image = device_image(size(), ratio, format);
    const QWidget* window = parentWidget();
    QPainter(&image).fillRect(rect(), window->palette().brush(window->backgroundRole()));
    // Each rendered by a painter of its own: through one painter, Qt 6.4 misplaced the controls
    // rendered after the first (a label's text at twice its offset once it had changed).
    for (QWidget* below : widgets_below(rect()))
        below->render(&image, below->pos(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

// What lies below now goes where the image shown still shows what lay below before (both at
// the image's scale); the rest is drawing, and stays.
void Surface::compose_below(const QImage& shown, const QImage& before) {
    const QImage now = below(image_.devicePixelRatio());
    QImage composed = shown;
    for (int y = 0; y < composed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(composed.scanLine(y));
        const auto* was = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* is = reinterpret_cast<const QRgb*>(now.constScanLine(y));
        for (int x = 0; x < composed.width(); ++x)
            if (line[x] == was[x]) line[x] = is[x];
    }
    image_ = std::move(composed);
    dirty_ = rect();
}

void Surface::keep_up_with_screen() {
    const qreal ratio = devicePixelRatioF();
    if (ratio <= image_.devicePixelRatio()) return;
    // A screen sharper than any before (plugged in, or its scale raised): what is drawn so
    // far is enlarged pixel by pixel, without blending, what lies below is composed anew at
    // the new scale, and what follows is drawn sharp.
    auto enlarged = [this, ratio](const QImage& image) {
        QImage sharper = device_image(size(), ratio, image.format());
        QPainter p(&sharper);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QRectF(rect()), image);
        return sharper;
    };
    const QImage before = enlarged(below(image_.devicePixelRatio()));
    image_ = enlarged(image_);
    compose_below(image_, before);
}

QPen Surface::pen(const QColor& color) const {
    return QPen(color, draw_width_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Surface::mark(const QRectF& logical) {
    const QRect r = logical.toAlignedRect().adjusted(-2, -2, 2, 2) & rect();
    dirty_ += r;
}

// Draws a figure into the image and marks where it reaches.
template <typename Figure>
void Surface::draw(const QColor& color, const QRectF& reach, Figure figure) {
    QPainter p(&canvas());
    p.setPen(pen(color));
    p.setFont(font_);
    figure(p);
    mark(reach);
}

void Surface::circle(float x, float y, float radius, const QColor& color) {
    const QPointF centre(px(x), px(y));
    const qreal r = px(radius);
    const qreal reach = r + draw_width_;
    draw(color, QRectF(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach),
         [&](QPainter& p) { p.drawEllipse(centre, r, r); });
}

void Surface::segment(float x1, float y1, float x2, float y2, const QColor& color) {
    const QPointF a(px(x1), px(y1)), b(px(x2), px(y2));
    const qreal w = draw_width_;
    draw(color, QRectF(a, b).normalized().adjusted(-w, -w, w, w), [&](QPainter& p) { p.drawLine(a, b); });
}

void Surface::box(float x1, float y1, float x2, float y2, const QColor& color) {
    const QRectF r = QRectF(QPointF(px(x1), px(y1)), QPointF(px(x2), px(y2))).normalized();
    const qreal w = draw_width_;
    draw(color, r.adjusted(-w, -w, w, w), [&](QPainter& p) { p.drawRect(r); });
}

void Surface::text(const QString& text) {
    const QFontMetricsF fm(font_, &canvas());
    const QPointF top_left(px(current_x), px(current_y));
    const qreal width = fm.horizontalAdvance(text);
    draw(fore_, QRectF(top_left, QSizeF(width + fm.maxWidth(), fm.height())),
         [&](QPainter& p) { p.drawText(top_left + QPointF(0, fm.ascent()), text); });
    current_x += width * kTwipsPerPixel;
}

void Surface::tab(int column) {
    const QFontMetricsF fm(font_, &canvas());
    const double target = (column - 1) * average_char_width(fm) * kTwipsPerPixel;
    if (current_x > target) new_line();
    current_x = target;
}

qreal Surface::column_width() { return average_char_width(QFontMetricsF(font_, &canvas())); }

void Surface::new_line() {
    const QFontMetricsF fm(font_, &canvas());
    current_x = 0.0;
    current_y += fm.height() * kTwipsPerPixel;
}

void Surface::clear() {
    // The window paints its background and controls again, as before the first drawing.
    if (!image_.isNull()) {
        image_ = QImage();
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        dirty_ = rect();
    }
    current_x = current_y = 0.0;
}

void Surface::flush() {
    if (dirty_.isEmpty()) return;
    const QRegion region = dirty_;
    dirty_ = QRegion();
    repaint(region);
}

// The drawing alone in a part of the image, transparent where the image shows what lies below.
QImage Surface::drawing_only(const QRect& device) const {
    QImage drawing(device.size(), QImage::Format_ARGB32_Premultiplied);
    drawing.setDevicePixelRatio(image_.devicePixelRatio());
    const QImage under = below(image_.devicePixelRatio()).copy(device);
    for (int y = 0; y < drawing.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(drawing.scanLine(y));
        const auto* is = reinterpret_cast<const QRgb*>(image_.constScanLine(device.y() + y)) + device.x();
        const auto* was = reinterpret_cast<const QRgb*>(under.constScanLine(y));
        for (int x = 0; x < drawing.width(); ++x) line[x] = is[x] == was[x] ? 0 : is[x];
    }
    return drawing;
}

void Surface::paintEvent(QPaintEvent* event) {
    dirty_ -= event->region();    // whatever repaints the surface has put that part on the screen
    if (image_.isNull()) return;  // nothing drawn yet: the window shows through
    keep_up_with_screen();
    QPainter p(this);
    const qreal ratio = image_.devicePixelRatio();
    const bool own_scale = qFuzzyCompare(devicePixelRatioF(), ratio);
    // One rectangle at a time, each the painter's whole clip: under a clip of several, Qt 6.4
    // splits drawing an image across a pool of threads it starts for that.
    for (const QRect& r : event->region()) {
        p.setClipRect(r);
        if (own_scale) {
            p.drawImage(r, image_, QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
        } else {
            // On a screen of a lower scale than the image's: what lies below at this scale,
            // and the drawing over it.
            const qreal own = devicePixelRatioF();
            p.drawImage(r, below(own), QRectF(QPointF(r.topLeft()) * own, QSizeF(r.size()) * own));
            const QRect device = device_rect(r, ratio) & image_.rect();
            p.drawImage(QRectF(QPointF(device.topLeft()) / ratio, QSizeF(device.size()) / ratio),
                        drawing_only(device));
        }
    }
}

}  // namespace rt

#include "moc_surface.cpp"
