// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// Vedovez's window written the plain Qt way, for the start-up benchmark: the same buttons,
// labels, six blue discs, fonts and colours, made of Qt's own widgets and a painted disc.

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QWidget>

// Shows a window of coloured buttons, two labels and a row of discs, and runs the event loop until
// it is closed. Buttons, labels and discs are children of the window, which deletes them at the
// end. Qt has no stock round widget, so a small QWidget subclass paints one to fill whatever
// geometry it is given; it inherits QWidget's constructors to take a parent.
class Disc : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::black);
        p.setBrush(QColor(0, 0, 0xC0));
        // The one-pixel outline is centred on the path, so the path is drawn in by half a pixel to
        // keep the whole line inside. A widget 57 wide gets a path from 0.5 to 56.5 and an outline
        // from 0 to 57.
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget window;
    window.setWindowTitle(QString(27, u' ') + QStringLiteral("SAYISAL LOTO"));
    window.setFixedSize(394, 285);
    QPalette background = window.palette();
    background.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
    window.setPalette(background);
    auto font = [](const char* face, double points, bool bold) {
        QFont f(QString::fromLatin1(face));
        f.setPointSizeF(points);
        f.setBold(bold);
        return f;
    };
    struct Button {
        const char* caption;
        QRect place;
        QColor colour;
    };
    const Button buttons[] = {{"Çık", {208, 200, 81, 33}, QColor(0xFF, 0xC0, 0x80)},
                              {"Çevir", {112, 200, 81, 33}, QColor(0, 0xFF, 0)}};
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), &window);
        button->setGeometry(b.place);
        button->setFont(font("Liberation Sans", 9.75, true));
        QPalette palette = button->palette();
        palette.setColor(QPalette::Button, b.colour);
        button->setPalette(palette);
    }
    struct Label {
        const char* caption;
        QRect place;
        QColor colour;
        // Kept ready made in each row because the labels differ in face, size and weight. Qt wants
        // the application object before any QFont, so the table has to follow app.
        QFont font;
    };
    const Label labels[] = {
        {"Vedovez Loto · 2026",
         {243, 270, 145, 17},
         QColor(0xFF, 0xE0, 0xC0),
         font("Liberation Serif", 8.25, false)},
        {"Vedovez Loto Programı", {64, 24, 257, 33}, QColor(0, 0, 0xC0), font("Liberation Sans", 18, true)}};
    for (const Label& l : labels) {
        auto* label = new QLabel(QString::fromUtf8(l.caption), &window);
        label->setGeometry(l.place);
        label->setFont(l.font);
        QPalette palette = label->palette();
        // QLabel writes its text in WindowText; the Button role used above would leave the letters
        // unchanged.
        palette.setColor(QPalette::WindowText, l.colour);
        label->setPalette(palette);
    }
    // Steps of 64 with discs 57 wide leave gaps of 7; the row runs from 8 to 385 in a window 394
    // wide.
    for (int left : {328, 264, 200, 136, 72, 8}) (new Disc(&window))->setGeometry(left, 112, 57, 57);
    window.show();
    return QApplication::exec();
}
