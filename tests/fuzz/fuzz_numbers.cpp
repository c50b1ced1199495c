// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// libFuzzer target for the text and number conversions. For any text:
//  - text to number either gives a finite number or raises Overflow, nothing else;
//  - number to text of that number reads back as the same value to 15 significant digits;
//  - the "0.00" format gives an optional "-", digits, ".", two digits, and never "-0.00".

#include <QRegularExpression>
#include <QString>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/numbers.h"

namespace {

std::string fifteen_digits(double v) {
    std::array<char, 40> buffer{};
    auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::scientific, 14);
    return std::string(buffer.data(), result.ptr);
}

[[noreturn]] void fail(const char* what, const QString& text) {
    std::fprintf(stderr, "%s: \"%s\"\n", what, text.toUtf8().constData());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    rt::Number n;
    try {
        n = rt::text_to_number(text);
    } catch (const rt::RuntimeError& error) {
        if (error.code() != rt::ErrorCode::Overflow) fail("unexpected error", text);
        return 0;
    }
    if (!std::isfinite(n.value())) fail("not finite", text);

    const QString shown = rt::number_to_text(n);
    const rt::Number back = rt::text_to_number(shown);
    if (fifteen_digits(back.value()) != fifteen_digits(n.value())) fail("round trip", text);

    static const QRegularExpression fixed(QStringLiteral("^-?[0-9]+\\.[0-9]{2}$"));
    const QString formatted = rt::format_fixed2(n);
    if (!fixed.match(formatted).hasMatch() || formatted == QLatin1String("-0.00")) fail("fixed format", text);
    return 0;
}
