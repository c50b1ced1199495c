// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// The yardstick for rotovane's animation: the same 443x430 white window and figures, animated
// the plain Qt way. Return starts it: a still picture, 240 pictures 15 degrees apart and the
// still picture again, on a 100 ms precise timer; each repaints the whole window.

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cmath>

class Animation : public QWidget {
public:
    Animation() {
        setFixedSize(443, 430);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (++picture_ == 241) timer_.stop();
            update();
        });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Return || picture_ >= 0) return QWidget::keyPressEvent(event);
        picture_ = 0;
        timer_.start(100);
        update();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        auto pen = [&p](QColor colour, int width) {
            p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        };
        const double k = 1 / 15.0;  // twips to pixels
        pen(Qt::black, 6);
        p.drawEllipse(QPointF(4000 * k, 4000 * k), 2060 * k, 2060 * k);
        pen(QColor(25, 125, 50), 5);
        p.drawRect(QRectF(QPointF(3910 * k, 440 * k), QPointF(4100 * k, 1940 * k)));
        pen(Qt::white, 5);
        p.drawRect(QRectF(QPointF(3998 * k, 540 * k), QPointF(4010 * k, 1940 * k)));
        if (picture_ < 0) return;
        const bool still = picture_ == 0 || picture_ == 241;
        const double theta = still ? 0 : (picture_ - 1) % 24 * 15 * M_PI / 180;
        const double phi = std::atan(theta / std::sqrt(std::abs(1 - theta * theta)));
        const double bottom = 4000 - 515 * std::sin(theta) - 1475 * std::cos(phi * M_PI / 180);
        pen(Qt::blue, 5);
        const double r = still ? 1470 : 1475;
        p.drawEllipse(QPointF((4000 + 515 * std::cos(theta)) * k, (4000 - 515 * std::sin(theta)) * k), r * k,
                      r * k);
        pen(Qt::red, 5);
        p.drawLine(QPointF(4000 * k, bottom * k), QPointF(4000 * k, (bottom - 1400) * k));
    }

private:
    QTimer timer_;
    int picture_ = -1;  // before Return
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Animation window;
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
