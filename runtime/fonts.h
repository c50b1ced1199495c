// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// The faces the windows ask for, as metric-compatible free fonts, and fontconfig's start-up
// read off the main thread.

#include <QFont>
#include <thread>

#include "runtime/window_table.h"

namespace rt {

QFont make_font(const Font& font);

// Says, in one line, when the free faces that the windows' texts are shown in are missing (the
// texts then come in another face, or as boxes where there is none at all), with the Debian
// package that brings them. Once fontconfig has read its configuration.
void tell_missing_faces();

// Fontconfig reads its configuration (a few dozen XML files) the first time Qt asks it for a
// font: a third of the instructions a bare window runs to its first picture. Started before
// the application object connects to the display, the reading is done on a thread of its own
// meanwhile, and Qt finds it done. The thread touches fontconfig alone, never Qt.
class FontconfigStart {
public:
    FontconfigStart() = default;
    FontconfigStart(const FontconfigStart&) = delete;
    FontconfigStart& operator=(const FontconfigStart&) = delete;
    ~FontconfigStart() { finish(); }

    void start();
    // Waits until the reading is done; before the first font is measured or drawn, so that Qt
    // does not read it a second time on the main thread meanwhile.
    void finish();

private:
    std::thread reader_;
};

}  // namespace rt
