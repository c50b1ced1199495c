// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/settings_check.h"

#include <QChar>
#include <QList>
#include <QtGlobal>
#include <cstring>

#include "runtime/desktop/shown_value.h"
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
// A screen's factor, within the same bounds as the whole window's.
constexpr const Range& kScreenRange = kRanges[0];
constexpr char kScreenFactors[] = "QT_SCREEN_SCALE_FACTORS";

QString bounds(const Range& range) {
    return QString::number(range.lowest).replace(u'.', u',') + QStringLiteral(" ile ") +
           QString::number(range.highest).replace(u'.', u',');
}

bool within(const Range& range, const QByteArray& value) {
    bool ok = false;
    const double number = range.whole ? double(value.trimmed().toInt(&ok, 0)) : value.toDouble(&ok);
    return ok && number >= range.lowest && number <= range.highest;
}

// As Qt reads a screen's factor (a QString's number, blanks around it allowed).
bool fine_screen_factor(const QString& factor) {
    bool ok = false;
    const double number = factor.toDouble(&ok);
    return ok && number >= kScreenRange.lowest && number <= kScreenRange.highest;
}

SettingVerdict judge_screen_factors(const QByteArray& value) {
    const QList<QByteArray> entries = value.split(';');
    // As Qt reads an entry: the factor after its last '=', or the whole.
    const auto fine = [](const QByteArray& entry) {
        return fine_screen_factor(QString::fromLocal8Bit(entry.mid(entry.lastIndexOf('=') + 1)));
    };
    const auto blank = [](const QByteArray& entry) { return entry.trimmed().isEmpty(); };
    const auto names_a_screen = [](const QByteArray& entry) { return entry.contains('='); };
    SettingVerdict verdict;
    QList<QByteArray> kept;
    bool any_fine = false;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QByteArray& entry = entries[i];
        if (blank(entry) || fine(entry)) {
            any_fine = any_fine || !blank(entry);
            kept << entry;
            continue;
        }
        // Qt gives the n-th factor it reads to the n-th screen, a named one counted too.
        bool placed_after = false;
        for (qsizetype j = i + 1; j < entries.size() && !placed_after; ++j)
            placed_after = !names_a_screen(entries[j]) && !blank(entries[j]) && fine(entries[j]);
        const QString shown =
            entries.size() == 1
                ? QStringLiteral("%1=%2").arg(QLatin1String(kScreenFactors), shown_value(entry))
                : QStringLiteral("%1 içindeki %2").arg(QLatin1String(kScreenFactors), shown_value(entry));
        const QString outcome =
            placed_after ? QStringLiteral("o ekran için 1 alındı") : QStringLiteral("yok sayıldı");
        verdict.lines << QStringLiteral("%1 kullanılamaz (ekran ölçeği %2 arasında bir sayı olmalı), %3.")
                             .arg(shown, bounds(kScreenRange), outcome);
        if (placed_after)
            kept << (names_a_screen(entry) ? entry.left(entry.lastIndexOf('=') + 1) : QByteArray()) + '1';
    }
    if (verdict.lines.isEmpty())
        verdict.value = value;
    else if (any_fine)
        verdict.value = kept.join(';');
    return verdict;
}

}  // namespace

SettingVerdict judge_display_setting(const char* variable, const QByteArray& value) {
    if (std::strcmp(variable, kScreenFactors) == 0) return judge_screen_factors(value);
    for (const Range& range : kRanges) {
        if (std::strcmp(variable, range.variable) != 0) continue;
        if (within(range, value)) return {value, {}};
        return {std::nullopt,
                {QStringLiteral("%1=%2 kullanılamaz (%3 arasında bir sayı olmalı), yok sayıldı.")
                     .arg(QLatin1String(range.variable), shown_value(value), bounds(range))}};
    }
    return {value, {}};
}

void refuse_odd_display_settings(Messages& messages) {
    for (const char* variable : {kRanges[0].variable, kRanges[1].variable, kScreenFactors}) {
        if (!qEnvironmentVariableIsSet(variable)) continue;
        const QByteArray value = qgetenv(variable);
        const SettingVerdict verdict = judge_display_setting(variable, value);
        if (!verdict.value)
            qunsetenv(variable);
        else if (*verdict.value != value)
            qputenv(variable, *verdict.value);
        for (const QString& line : verdict.lines) messages.say(line);
    }
}

}  // namespace rt
