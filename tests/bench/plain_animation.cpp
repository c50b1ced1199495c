// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// The yardsticks for rotovane's animation: rotovane's own window (plain_rotovane_window.h) with
// the same figures, animated the plain Qt way. Çalış (Return, as it has the focus) starts it:
// the cylinder and housing, a still picture, 240 pictures 15 degrees apart and the still picture
// again, on a 100 ms precise timer. "whole" (the default) repaints the whole window at each
// picture, its buttons with it; "changed" repaints only the rectangles the picture changed.

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRectF>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <cstring>

#include "plain_rotovane_window.h"

namespace {

constexpr double kTwips = 1 / 15.0;  // pixels a twip
constexpr int kLastPicture = 241;

// Where a picture's piston and vane lie, in pixels.
struct Picture {
    QPointF centre;
    double radius;
    QPointF vane_bottom, vane_top;
};

Picture picture(int number) {
    const bool still = number == 0 || number == kLastPicture;
    const double theta = still ? 0 : (number - 1) % 24 * 15 * M_PI / 180;
    const double phi = std::atan(theta / std::sqrt(std::abs(1 - theta * theta)));
    const double bottom = 4000 - 515 * std::sin(theta) - 1475 * std::cos(phi * M_PI / 180);
    return {QPointF((4000 + 515 * std::cos(theta)) * kTwips, (4000 - 515 * std::sin(theta)) * kTwips),
            (still ? 1470 : 1475) * kTwips, QPointF(4000 * kTwips, bottom * kTwips),
            QPointF(4000 * kTwips, (bottom - 1400) * kTwips)};
}

// What a figure drawn with a pen this wide covers, to the pixel.
QRect reach(const QRectF& figure, int pen) { return figure.toAlignedRect().adjusted(-pen, -pen, pen, pen); }

class Animation : public QWidget {
public:
    explicit Animation(bool whole) : whole_(whole) {
        const PlainRotovaneButtons buttons = make_plain_rotovane(*this);
        buttons.run->setAutoDefault(true);  // Return clicks it, as in rotovane
        connect(buttons.run, &QPushButton::clicked, this, &Animation::start);
        connect(buttons.close, &QPushButton::clicked, this, &QWidget::close);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const QRect before = moving_reach();
            if (++picture_ == kLastPicture) timer_.stop();
            changed(before | moving_reach());
        });
    }

private:
    void start() {
        if (picture_ >= 0) return;
        picture_ = 0;
        timer_.start(100);
        const QRectF cylinder(QPointF(4000 - 2060, 4000 - 2060) * kTwips, QSizeF(4120, 4120) * kTwips);
        const QRectF housing(QPointF(3910, 440) * kTwips, QPointF(4100, 1940) * kTwips);
        changed(reach(cylinder, 6) | reach(housing, 5) | moving_reach());
    }

    QRect moving_reach() const {
        if (picture_ < 0) return {};
        const Picture p = picture(picture_);
        const QRectF piston(p.centre - QPointF(p.radius, p.radius), QSizeF(2 * p.radius, 2 * p.radius));
        return reach(piston, 5) | reach(QRectF(p.vane_top, p.vane_bottom).normalized(), 5);
    }

    void changed(const QRect& area) {
        if (whole_)
            update();
        else
            update(area);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (picture_ < 0) return;
        auto pen = [&p](QColor colour, int width) {
            p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        };
        pen(Qt::black, 6);
        p.drawEllipse(QPointF(4000, 4000) * kTwips, 2060 * kTwips, 2060 * kTwips);
        pen(QColor(25, 125, 50), 5);
        p.drawRect(QRectF(QPointF(3910, 440) * kTwips, QPointF(4100, 1940) * kTwips));
        pen(Qt::white, 5);
        p.drawRect(QRectF(QPointF(3998, 540) * kTwips, QPointF(4010, 1940) * kTwips));
        const Picture now = picture(picture_);
        pen(Qt::blue, 5);
        p.drawEllipse(now.centre, now.radius, now.radius);
        pen(Qt::red, 5);
        p.drawLine(now.vane_bottom, now.vane_top);
    }

    const bool whole_;
    QTimer timer_;
    int picture_ = -1;  // before Çalış
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Animation window(argc < 2 || std::strcmp(argv[1], "changed") != 0);
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
