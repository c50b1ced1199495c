// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/settings_check.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "runtime/diagnostics.h"

namespace rt {
namespace {

struct Range {
    const char* variable;
    double lowest;
    double highest;
    bool whole;  // Qt reads it as a whole number
};

// Half to eight times the usual size, of the whole window or of its texts (96 dots an inch).
constexpr Range kRanges[] = {
    {"QT_SCALE_FACTOR", 0.5, 8, false},
    {"QT_FONT_DPI", 48, 768, true},
};

std::optional<double> read(const QByteArray& value, bool whole) {
    bool ok = false;
    const double number = whole ? double(value.trimmed().toInt(&ok, 0)) : value.toDouble(&ok);
    if (!ok) return std::nullopt;
    return number;
}

}  // namespace

void refuse_odd_display_settings() {
    for (const Range& range : kRanges) {
        if (!qEnvironmentVariableIsSet(range.variable)) continue;
        const QByteArray value = qgetenv(range.variable);
        const std::optional<double> number = read(value, range.whole);
        if (number && *number >= range.lowest && *number <= range.highest) continue;
        qunsetenv(range.variable);
        say(QStringLiteral("%1=%2 kullanılamaz (%3 ile %4 arasında bir sayı olmalı), yok sayıldı.")
                .arg(QLatin1String(range.variable), QString::fromLocal8Bit(value),
                     QString::number(range.lowest).replace(u'.', u','), QString::number(range.highest)));
    }
}

}  // namespace rt
