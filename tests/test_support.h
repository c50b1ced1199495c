// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// Helpers shared by the tests: where a window table puts its controls, real pixels of a window,
// real input (xdotool's included), known random numbers, and message boxes.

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
#include <algorithm>
#include <deque>
#include <string>
#include <string_view>

#include "runtime/seams.h"
#include "runtime/window_table.h"

// In a test function: skips it, saying why, on a screen smaller than the tests need.
#define TEST_SKIP_ON_A_SMALL_SCREEN()                                                             \
    do {                                                                                          \
        if (const QString why = test::screen_too_small(); !why.isEmpty()) QSKIP(qPrintable(why)); \
    } while (false)

namespace test {

inline bool on_x11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// A control of a window table by name; an unknown name is a mistake in the test.
inline const rt::Control& control(const rt::Window& window, std::string_view name) {
    for (const rt::Control& c : window.controls)
        if (c.name == name) return c;
    qFatal("window %s has no control %s", std::string(window.name).c_str(), std::string(name).c_str());
}

// Twips in logical pixels, rounded as the window is laid out.
inline int pixels(int twips) { return qRound(twips / rt::kTwipsPerPixel); }

// Where the table puts a control, in logical pixels of the window's client area.
inline QRect rect(const rt::Window& window, std::string_view name) {
    const rt::Control& c = control(window, name);
    return QRect(pixels(c.left), pixels(c.top), pixels(c.width), pixels(c.height));
}

// The client area's size in the table, in logical pixels.
inline QSize size(const rt::Window& window) { return QSize(pixels(window.width), pixels(window.height)); }

// A rectangle of logical pixels in the device pixels of a window drawn at this ratio.
inline QRect device_rect(const QRect& logical, qreal ratio) {
    return QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio).toAlignedRect();
}
inline QRect device_rect(QWidget* window, const QRect& logical) {
    return device_rect(logical, window->devicePixelRatioF());
}

// The centre of a control from its window's table: in logical pixels, or in the device pixels
// of a window drawn at this ratio.
inline QPoint centre(const rt::Window& window, std::string_view name, qreal ratio = 1) {
    return device_rect(rect(window, name), ratio).center();
}

// Runs xdotool on the X server of the environment (the test's own unless told) and gives what
// it printed. It matches window names in a UTF-8 character type whatever the session's locale
// ("Yardım" matches nothing in the C locale's).
inline QString xdotool(const QStringList& arguments,
                       QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The screen the tests lay their windows out on (./test's X server makes one of this size, in
// device pixels). On a smaller one a window lies partly off the screen, and the screen's pixels
// there come back black: the tests skip instead, saying why. Offscreen, pixels come from the
// windows themselves, whatever the screen.
inline constexpr QSize kScreenNeeded{1280, 1024};
inline QString screen_too_small() {
    QSize size;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        // A test without windows of its own drives the X server from outside: ask it.
        const QStringList words = xdotool({QStringLiteral("getdisplaygeometry")}).split(u' ');
        if (words.size() != 2) return {};  // no X server: the test says so itself
        size = QSize(words[0].toInt(), words[1].toInt());
    } else {
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) return {};
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr) return QStringLiteral("no screen");
        size = (QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize();
    }
    if (size.width() >= kScreenNeeded.width() && size.height() >= kScreenNeeded.height()) return {};
    return QStringLiteral("the screen is %1×%2 pixels; the tests need %3×%4")
        .arg(size.width())
        .arg(size.height())
        .arg(kScreenNeeded.width())
        .arg(kScreenNeeded.height());
}

// A real click of the pointer: at a point of the screen, or of an X window, in its pixels.
inline void xdotool_click(QPoint screen) {
    xdotool({QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}
inline void xdotool_click(const QString& window, QPoint at,
                          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(at.x()),
             QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")},
            environment);
}

// The X window that has the keyboard focus. Where no window manager gives it, a program takes
// it for its window when that is mapped.
// Another process, asked to end first and killed if it does not.
inline void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

inline QString x_focus() { return xdotool({QStringLiteral("getwindowfocus")}); }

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
        xdotool_click((QPointF(widget->mapToGlobal(centre)) * widget->devicePixelRatioF()).toPoint());
        return;
    }
    const QPointF local(centre), global(widget->mapToGlobal(centre));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, local, global,
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, local, global,
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// True when no button of the window shows pressed. An access key shows its button pressed for
// a moment before it clicks: once every button is up, that click has run, and a key that
// pressed no button will press none.
inline bool buttons_up(QWidget* window) {
    const QList<QAbstractButton*> buttons = window->findChildren<QAbstractButton*>();
    return std::none_of(buttons.begin(), buttons.end(), [](const QAbstractButton* b) { return b->isDown(); });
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

// rnd's numbers given in advance, first to last; 0.5 once they run out.
inline rt::seams::RandomSource known_numbers(std::deque<float>& numbers) {
    return [&numbers] {
        if (numbers.empty()) return 0.5f;
        const float r = numbers.front();
        numbers.pop_front();
        return r;
    };
}

// The window's drawing area: the one child a screen reader knows by that name.
inline QWidget* drawing_area(QWidget* window) {
    for (QWidget* child : window->findChildren<QWidget*>())
        if (child->accessibleName() == QStringLiteral("Çizim alanı")) return child;
    return nullptr;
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
