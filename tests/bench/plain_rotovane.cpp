// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// rotovane's main window written the plain Qt way, for the start-up benchmark: the same window,
// buttons, fonts and colours, made of Qt's own widgets in the simplest way it offers.

#include <QApplication>
#include <QWidget>

#include "plain_rotovane_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    make_plain_rotovane(window);
    window.show();
    return QApplication::exec();
}
