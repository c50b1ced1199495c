// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// The style of the controls, and the widgets behind a window's controls that Qt does not offer
// as they are: a push button painted solid in its own colour with its picture above the caption,
// an option button, the access keys, and a shape control. The run-time drawing is surface.h's.

#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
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

}  // namespace rt
