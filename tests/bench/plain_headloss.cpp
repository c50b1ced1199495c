// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// headloss's window written the plain Qt way, for the start-up benchmark: the same boxes,
// labels, buttons with their icons, fonts and alignments, made of Qt's own widgets.

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QWidget>

// Lays out a small fixed-size form from three local tables, for line boxes, icon buttons and
// labels, then runs the event loop until the window is closed. Each loop makes its widgets as
// children of the window, which deletes them at the end, and gives each its font through one
// shared helper. All of them are made before the window is shown, so they appear with it.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget window;
    window.setWindowTitle(QStringLiteral(" headloss Hesabı"));
    window.setWindowIcon(QIcon(QStringLiteral(":/plain/tap.ico")));
    window.setFixedSize(326, 186);
    auto font = [](double points, bool bold, const char* face = "Liberation Sans") {
        QFont f(QString::fromLatin1(face));
        // The sizes are fractional: setPointSize takes an int and would turn 9.75 into 9.
        f.setPointSizeF(points);
        f.setBold(bold);
        return f;
    };
    struct Box {
        const char* text;
        QRect place;
        bool bold;
        Qt::Alignment alignment;
    };
    const Box boxes[] = {{"", {192, 64, 73, 24}, true, Qt::AlignRight},
                         {"5", {192, 40, 73, 24}, false, Qt::AlignHCenter},
                         {"1.0", {192, 16, 73, 24}, false, Qt::AlignHCenter}};
    for (const Box& b : boxes) {
        auto* box = new QLineEdit(QString::fromUtf8(b.text), &window);
        box->setGeometry(b.place);
        box->setFont(font(9.75, b.bold));
        // setAlignment replaces the horizontal and the vertical part together, so the table holds
        // the first and the second is added here.
        box->setAlignment(b.alignment | Qt::AlignVCenter);
    }
    struct Button {
        const char* caption;
        QRect place;
        const char* icon;
    };
    // A path starting with ":/" is looked up in the program's Qt resources; a name missing there
    // gives a button without a picture, not an error.
    const Button buttons[] = {{"Çık", {176, 104, 105, 65}, ":/plain/door.ico"},
                              {"Hesapla", {64, 104, 105, 65}, ":/plain/tap.ico"}};
    for (const Button& b : buttons) {
        auto* button =
            new QPushButton(QIcon(QString::fromLatin1(b.icon)), QString::fromUtf8(b.caption), &window);
        button->setGeometry(b.place);
        button->setFont(font(12, true));
    }
    struct Label {
        const char* caption;
        QRect place;
        bool bold;
    };
    const Label labels[] = {{"mmSS", {272, 66, 65, 17}, true},
                            {"Yerel basınç düşümü ( Z ) :", {14, 66, 169, 24}, true},
                            {"Toplam kısi :", {108, 39, 81, 24}, false},
                            {"Su hızı  (m/s)  :", {93, 15, 97, 24}, false}};
    for (const Label& l : labels) {
        auto* label = new QLabel(QString::fromUtf8(l.caption), &window);
        label->setGeometry(l.place);
        label->setFont(font(9.75, l.bold));
        // Top alignment keeps a row level when label heights differ: the two labels at y 66 are 17
        // and 24 high, and centring would put their middles at 74.5 and 78.
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    window.show();
    return QApplication::exec();
}
