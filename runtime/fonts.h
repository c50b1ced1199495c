// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// The faces the windows ask for, as metric-compatible free fonts, and fontconfig's start-up
// read off the main thread.

#include <QFont>
#include <QString>
#include <thread>

#include "runtime/window_table.h"

namespace rt {

class Messages;

QFont make_font(const Font& font);

// What keeps the windows' texts from their faces, in one line, or nothing: fontconfig finds no
// face at all (every text boxes), named by its cause: the configuration the user's
// FONTCONFIG_FILE or FONTCONFIG_PATH chose, else the system's without fonts; or it lacks the free
// faces the texts are shown in (they then come in another face), with the Debian package that
// brings them. Reads fontconfig's current configuration, loading it if need be.
QString font_trouble();
// Says font_trouble()'s line, if any. Once fontconfig has read its configuration.
void tell_missing_faces(Messages& messages);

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
