// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// Settings of the user's that would leave the window unusable, refused with a word: Qt takes a
// scale factor or a font resolution of any value (a negative scale crashes it, a zero one makes
// a window of one pixel, a resolution of 1 makes every text invisible, a screen's factor of 100
// a window of 32,600 pixels and 2.4 GB). It does not judge the product of two factors, nor any
// other of Qt's settings.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace rt {

class Messages;

// What becomes of one setting's value: the value Qt is to read (none: the variable is unset),
// and one line for each value ignored in it.
struct SettingVerdict {
    std::optional<QByteArray> value;
    QStringList lines;
};

// QT_SCALE_FACTOR and QT_FONT_DPI are kept or dropped whole. QT_SCREEN_SCALE_FACTORS is a list
// joined by ';', one factor a screen, in the order of the screens or as "name=factor": the
// factors that are fine are kept, each on its screen, and only the others are ignored. Qt reads
// such a list by position and skips what it cannot read, so that the factors after it would
// move on to the screen before: an ignored factor that has one after it keeps its place as 1,
// the usual size. Empty entries are left to Qt, which passes over them. Any other variable, and
// a value that is fine, come back as they are.
SettingVerdict judge_display_setting(const char* variable, const QByteArray& value);

// Ignores QT_SCALE_FACTOR, QT_FONT_DPI and QT_SCREEN_SCALE_FACTORS where they are no sensible
// number, naming them: before the application object reads them. Everything else of Qt's
// environment is left as it is.
void refuse_odd_display_settings(Messages& messages);

}  // namespace rt
