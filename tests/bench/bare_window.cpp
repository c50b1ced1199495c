// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// The toolkit's floor for start-up time and memory: an application object and one empty
// window, of the size given (width height, in pixels; rotovane's main window's by default).

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Form1"));
    window.setFixedSize(args.size() > 2 ? args[1].toInt() : 443, args.size() > 2 ? args[2].toInt() : 430);
    window.show();
    return QApplication::exec();
}
