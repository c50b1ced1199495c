// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// The yardstick for start-up time and memory: a plain Qt window with three buttons, the size
// of rotovane's main window, made the simplest way Qt offers.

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
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    const char* captions[] = {"Çalış", "Kapat", "Yardım"};
    const QRect places[] = {{8, 8, 65, 33}, {88, 8, 65, 33}, {8, 56, 65, 33}};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(QString::fromUtf8(captions[i]), &window);
        button->setGeometry(places[i]);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(9.75);
        font.setBold(true);
        button->setFont(font);
    }
    window.show();
    return QApplication::exec();
}
