#pragma once

// Helpers shared by the tests: real pixels of a window, real input, and message boxes.

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "runtime/window_table.h"

namespace test {

inline bool on_x11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// What the platform really shows for the window now (not a fresh repaint).
inline QImage screen_image(QWidget* window) {
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// A point given in twips, in the device pixels of a grab of the window.
inline QPoint device(QWidget* window, double x_twips, double y_twips) {
    const qreal ratio = window->devicePixelRatioF();
    return QPoint(qRound(x_twips / rt::kTwipsPerPixel * ratio), qRound(y_twips / rt::kTwipsPerPixel * ratio));
}

inline QRgb rgb(const QImage& image, QPoint at) { return image.pixel(at) & 0xFFFFFF; }

inline bool show_and_activate(QWidget* window) {
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) return false;
    // Without a window manager the first activation can be lost: ask again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        window->activateWindow();
        if (QTest::qWaitForWindowActive(window, 1000)) return true;
    }
    return false;
}

// A click that goes through the platform's event queue, as a user's does: on the X server the
// pointer really clicks; offscreen the press and release are posted.
inline void queue_click(QWidget* widget) {
    const QPoint centre = widget->rect().center();
    if (on_x11()) {
        // xdotool speaks in device pixels of the screen.
        const QPoint global = (QPointF(widget->mapToGlobal(centre)) * widget->devicePixelRatioF()).toPoint();
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::number(global.x()),
                           QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
        return;
    }
    const QPointF local(centre), global(widget->mapToGlobal(centre));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, local, global,
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, local, global,
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// Types a text into a widget key by key, Turkish letters included.
inline void type_text(QWidget* widget, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Replaces a line box's text as a user does: focus, select all, erase, type.
inline void retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    type_text(edit, text);
}

// Watches for the next message box, records its text and presses its OK button.
class MessageBoxCloser {
public:
    MessageBoxCloser() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            text_ = box->text();
            buttons_.clear();
            for (QAbstractButton* button : box->buttons()) buttons_ << button->text();
            ++count_;
            box->accept();
        });
        timer_.start();
    }
    QString text() const { return text_; }
    QStringList buttons() const { return buttons_; }  // the captions of the last box's buttons
    int count() const { return count_; }

private:
    QTimer timer_;
    QString text_;
    QStringList buttons_;
    int count_ = 0;
};

}  // namespace test
