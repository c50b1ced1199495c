// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// rotovane's main window written the plain Qt way, for the start-up benchmark: the same window,
// buttons, fonts and colours, made of Qt's own widgets in the simplest way it offers.

#include <QApplication>
#include <QPushButton>
#include <QStyleFactory>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Form1"));
    window.setFixedSize(443, 430);
    QPalette white = window.palette();
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    struct Button {
        const char* caption;
        QRect place;
        QColor colour;
    };
    const Button buttons[] = {{"Çalış", {8, 8, 65, 33}, QColor(0x80, 0xFF, 0x80)},
                              {"Kapat", {88, 8, 65, 33}, QColor(0xFF, 0, 0)},
                              {"Yardım", {8, 56, 65, 33}, QColor(0, 0xC0, 0xC0)}};
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), &window);
        button->setGeometry(b.place);
        button->setFont(font);
        QPalette palette = button->palette();
        palette.setColor(QPalette::Button, b.colour);
        button->setPalette(palette);
    }
    window.show();
    return QApplication::exec();
}
