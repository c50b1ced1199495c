// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// Some warnings of Qt's screen-reader bridge tell of no fault that the user or the program could
// mend; this message handler leaves them unwritten and hands every other message on, to the
// handler it replaced. It changes no message and drops nothing of any other category.

class QString;

namespace rt {

// Whether a message of the bridge's category is one of those (the category and text as Qt
// gives them).
bool is_noise_of_the_bridge(const char* category, const QString& text);

// Installs the handler; installed again, it keeps the handler it first replaced.
void install_bridge_message_filter();

}  // namespace rt
