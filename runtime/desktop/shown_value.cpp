// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/desktop/shown_value.h"

#include <QChar>
#include <QLatin1Char>
#include <QList>

namespace rt {
namespace {

// How a character that is not shown as it is is written instead.
QString escaped(char32_t code) {
    if (code < 0x100) return QStringLiteral("\\x%1").arg(uint(code), 2, 16, QLatin1Char('0'));
    return QStringLiteral("\\u%1").arg(uint(code), 4, 16, QLatin1Char('0'));
}

// Whether a terminal shows the character as a character: not a control (C0, DEL, C1), not a
// mark that turns the text's direction or hides (format characters), not a line separator.
bool shows_as_is(char32_t code) {
    if (code < 0x20 || (code >= 0x7f && code < 0xa0) || code == u'\\') return false;
    const QChar::Category category = QChar::category(code);
    return category != QChar::Other_Format && category != QChar::Separator_Line &&
           category != QChar::Separator_Paragraph && category != QChar::Other_Surrogate &&
           category != QChar::Other_NotAssigned && category != QChar::Other_PrivateUse;
}

// The length of the UTF-8 sequence that starts at byte i, 0 where none does (a lone byte).
qsizetype sequence_length(const QByteArray& bytes, qsizetype i) {
    const auto byte = [&](qsizetype at) { return uchar(bytes[at]); };
    const uchar lead = byte(i);
    const qsizetype length = lead < 0x80                    ? 1
                             : lead >= 0xc2 && lead <= 0xdf ? 2
                             : lead >= 0xe0 && lead <= 0xef ? 3
                             : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                            : 0;
    if (length == 0 || i + length > bytes.size()) return 0;
    for (qsizetype k = 1; k < length; ++k)
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
    return length;
}

}  // namespace

QString shown_value(const QByteArray& value) {
    constexpr qsizetype kMostShown = 60;  // characters written, escapes counted
    QString shown;
    for (qsizetype i = 0; i < value.size();) {
        if (shown.size() >= kMostShown) return shown + QStringLiteral("…");
        const qsizetype length = sequence_length(value, i);
        const QString character = length > 0 ? QString::fromUtf8(value.mid(i, length)) : QString();
        // Overlong forms and surrogates come back as the replacement character.
        const bool decoded = !character.isEmpty() && (!character.contains(QChar::ReplacementCharacter) ||
                                                      value.mid(i, length) == "\xef\xbf\xbd");
        const char32_t code = decoded ? character.toUcs4().value(0) : 0;
        if (!decoded) {
            shown += escaped(uchar(value[i]));
            ++i;
            continue;
        }
        if (code == u'\\')
            shown += QStringLiteral("\\\\");
        else if (shows_as_is(code))
            shown += character;
        else
            shown += escaped(code);
        i += length;
    }
    return shown;
}

}  // namespace rt
