// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

namespace rt {

// A value taken from the environment, as a line may show it: control characters, bytes that
// are not UTF-8 and characters that steer a terminal's text (C1 controls, bidirectional marks)
// written as \x1b or \u202e, a backslash as \\, and a long value cut with "…". What reaches the
// terminal can neither move its cursor nor change its colours.
QString shown_value(const QByteArray& value);

}  // namespace rt
