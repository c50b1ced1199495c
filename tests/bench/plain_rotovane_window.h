// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// rotovane's main window written the plain Qt way: the same size, white background and three
// buttons in the same places, fonts and colours, made of Qt's own widgets. The start-up
// reference and the animation references are this one window, so each measures what rotovane
// shows.

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStyleFactory>
#include <QWidget>

struct PlainRotovaneButtons {
    QPushButton* run = nullptr;  // Çalış, which has the focus as the window opens
    QPushButton* close = nullptr;
    QPushButton* help = nullptr;
};

inline PlainRotovaneButtons make_plain_rotovane(QWidget& window) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    window.setWindowTitle(QStringLiteral("Form1"));
    window.setFixedSize(443, 430);
    QPalette white = window.palette();
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    auto button = [&](const char* caption, QRect place, QColor colour) {
        auto* made = new QPushButton(QString::fromUtf8(caption), &window);
        made->setGeometry(place);
        made->setFont(font);
        QPalette palette = made->palette();
        palette.setColor(QPalette::Button, colour);
        made->setPalette(palette);
        return made;
    };
    PlainRotovaneButtons made;
    made.run = button("Çalış", {8, 8, 65, 33}, QColor(0x80, 0xFF, 0x80));
    made.close = button("Kapat", {88, 8, 65, 33}, QColor(0xFF, 0, 0));
    made.help = button("Yardım", {8, 56, 65, 33}, QColor(0, 0xC0, 0xC0));
    made.run->setFocus();
    return made;
}
