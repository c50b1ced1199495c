// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// fourops's window written the plain Qt way, for the start-up benchmark: the same boxes,
// option buttons, buttons, label, fonts and colours, made of Qt's own widgets.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QWidget>

// Builds a fixed-size yellow window of stock widgets and runs the event loop until it is closed.
// The window hands its 24-point font down to its children, a small helper recolours one palette
// role at a time, and two tables place the boxes and the options. No signal is connected, so the
// widgets do no more than Qt gives them by themselves.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Declared after app, so it is destroyed first, taking with it the children made with new
    // below.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Form1"));
    window.setFixedSize(505, 303);
    QPalette yellow = window.palette();
    yellow.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0));
    window.setPalette(yellow);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(24);
    window.setFont(font);
    // Changes a copy of the widget's palette, so the other roles stay. The role must be one the
    // widget paints with: Button for a push button's face, Text for a line box's letters.
    auto coloured = [](QWidget* widget, QPalette::ColorRole role, QColor colour) {
        QPalette palette = widget->palette();
        palette.setColor(role, colour);
        widget->setPalette(palette);
    };
    auto* quit = new QPushButton(QStringLiteral("&ÇIKIŞ"), &window);
    quit->setGeometry(304, 176, 129, 65);
    coloured(quit, QPalette::Button, QColor(0xFF, 0, 0));
    auto* compute = new QPushButton(QStringLiteral("İŞLEM &YAP"), &window);
    compute->setGeometry(56, 176, 209, 65);
    coloured(compute, QPalette::Button, QColor(0, 0xC0, 0));
    struct Box {
        const char* text;
        QRect place;
        QColor colour;
    };
    const Box boxes[] = {{"Text3", {384, 48, 89, 49}, Qt::black},
                         {"Text2", {224, 48, 97, 49}, QColor(0, 0x80, 0)},
                         {"Text1", {40, 48, 97, 49}, QColor(0xFF, 0, 0)}};
    for (const Box& b : boxes) {
        auto* box = new QLineEdit(QString::fromLatin1(b.text), &window);
        box->setGeometry(b.place);
        coloured(box, QPalette::Text, b.colour);
    }
    struct Option {
        const char* caption;
        QRect place;
        QColor colour;
    };
    // Neighbours overlap by one pixel row, and a later sibling lies on top: "*" covers rows 72 to
    // 104 and "/" starts at 104, so "*" wins that row. Reordering the table changes this.
    const Option options[] = {{"/", {160, 104, 49, 41}, QColor(0xF0, 0xF0, 0xF0)},
                              {"*", {160, 72, 57, 33}, QColor(0xFF, 0xFF, 0)},
                              {"-", {160, 40, 49, 33}, QColor(0, 0xFF, 0)},
                              {"+", {160, 8, 49, 33}, QColor(0xB4, 0xB4, 0xB4)}};
    for (const Option& o : options) {
        auto* option = new QRadioButton(QString::fromLatin1(o.caption), &window);
        option->setGeometry(o.place);
        // A plain child leaves its background to the parent; without this the Window colour would
        // not show.
        option->setAutoFillBackground(true);
        coloured(option, QPalette::Window, o.colour);
    }
    (new QLabel(QStringLiteral("="), &window))->setGeometry(344, 56, 33, 33);
    window.show();
    return QApplication::exec();
}
