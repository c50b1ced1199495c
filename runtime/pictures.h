// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// The pictures of buttons, picture boxes and window icons, read from the program's resources,
// and the program's own icon.
//
// Icon files of palette colours (what the programs carry) are read here directly: asking Qt's
// image reader first loads every image plugin installed, milliseconds a window would wait for
// before its first paint. Any other file goes through Qt's reader.

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QString>
#include <vector>

class QWidget;

namespace rt {

// Every image of an icon file, in the file's order; empty when the data is no icon file this
// reader knows (a compressed image inside, more than 8 bits a pixel, or damaged).
std::vector<QImage> icon_images(const QByteArray& data);

// The picture a control shows: the first image of an icon file, or the file read by Qt.
QImage read_picture(const QString& path);

// A window's icon: every size of an icon file, or the file read by Qt.
QIcon read_icon(const QString& path);

// The icon built into the program (:/icon/<n>x<n>/apps/<program>.png), every window's that has
// none of its own, given once the main window has painted: reading it is no reason to show the
// window later.
void give_program_icon_once_painted(QWidget* main);

}  // namespace rt
