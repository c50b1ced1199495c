// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/numbers.h"

#include <locale.h>

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace rt {

// Gives checked arithmetic on doubles and turns numbers into text and back. The operators + - * /
// send their result through Number::checked, which throws when it is not finite; the one-argument
// functions wrap theirs unchecked and so count on a finite argument. Reading text copies the
// leading number into a plain ASCII string and parses that under a fixed "C" locale. Writing uses
// std::to_chars, which ignores locales, and works from 15 significant digits.
const char* RuntimeError::what() const noexcept {
    switch (code_) {
        case ErrorCode::InvalidCall: return "invalid procedure call";
        case ErrorCode::Overflow: return "overflow";
        case ErrorCode::DivisionByZero: return "division by zero";
    }
    return "run-time error";
}

// The number in each text is the value of its ErrorCode, so the two change together. A code
// outside the enum gives a null string.
QString error_message(ErrorCode code) {
    switch (code) {
        case ErrorCode::InvalidCall:
            return QStringLiteral("Çalışma zamanı hatası 5:\n\nGeçersiz işlem: bu sayı ile hesap yapılamaz.");
        case ErrorCode::Overflow:
            return QStringLiteral("Çalışma zamanı hatası 6:\n\nTaşma: sonuç hesaplanamayacak kadar büyük.");
        case ErrorCode::DivisionByZero: return QStringLiteral("Çalışma zamanı hatası 11:\n\nSıfıra bölme.");
    }
    return {};
}

// NaN fails the test as infinity does, so an undefined result is reported as Overflow too.
Number Number::checked(double result) {
    if (!std::isfinite(result)) throw RuntimeError(ErrorCode::Overflow);
    return Number(result);
}

Number operator/(Number a, Number b) {
    // Tested before dividing, since 1/0 would otherwise come out infinite and be reported as
    // Overflow. Negative zero compares equal to 0.0 and is caught here as well.
    if (b.value_ == 0.0) throw RuntimeError(ErrorCode::DivisionByZero);
    return Number::checked(a.value_ / b.value_);
}

Number power(Number base, Number exponent) {
    const double b = base.value(), e = exponent.value();
    // The two tests name the error before std::pow can return infinity or NaN: 0 to the power -1
    // is a division by zero, -8 to the power 0.5 an invalid call. A negative base with a whole
    // exponent passes: -2 to the power 3 is -8.
    if (b == 0.0 && e < 0.0) throw RuntimeError(ErrorCode::DivisionByZero);
    if (b < 0.0 && e != std::floor(e)) throw RuntimeError(ErrorCode::InvalidCall);
    // The multiplication by 1 changes no value; it sends the result through the checked operator,
    // so 10 to the power 400 raises Overflow.
    return Number(1.0) * Number(std::pow(b, e));
}

Number abs(Number x) { return Number(std::fabs(x.value())); }
// Rounds down, not toward zero: -2.5 gives -3.
Number int_part(Number x) { return Number(std::floor(x.value())); }
Number sin(Number x) { return Number(std::sin(x.value())); }
Number cos(Number x) { return Number(std::cos(x.value())); }
Number atan(Number x) { return Number(std::atan(x.value())); }

Number sqrt(Number x) {
    // Without this test a negative argument would give NaN, and nothing after it checks the
    // result.
    if (x.value() < 0.0) throw RuntimeError(ErrorCode::InvalidCall);
    return Number(std::sqrt(x.value()));
}

namespace {

// Only the ASCII digits count, which keeps the narrowing to char in text_to_number lossless.
bool is_digit(QChar c) { return c >= u'0' && c <= u'9'; }
bool is_blank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

locale_t c_locale() {
    // Made at the first call and kept for the life of the process.
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    return locale;
}

// strtod in the "C" locale, whatever the process locale says. The largest double is shown as
// 1.79769313486232E+308, a little above itself: a text that rounds to that at 15 digits reads
// back as the largest double rather than overflowing.
double parse_c_number(const std::string& text) {
    const double value = strtod_l(text.c_str(), nullptr, c_locale());
    if (!std::isinf(value)) return value;
    // Only a text too large for a double gets here. The wider type tells a value just above the
    // largest double from a real overflow: the limit lies halfway between ...232E+308 and
    // ...233E+308, the point where rounding to 15 digits changes. copysign keeps a negative text
    // negative.
    const long double wide = strtold_l(text.c_str(), nullptr, c_locale());
    if (std::fabs(wide) < 1.797693134862325e308L)
        return std::copysign(std::numeric_limits<double>::max(), value);
    return value;
}

}  // namespace

Number text_to_number(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && is_blank(text[i])) ++i;

    std::string number;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) number += char(text[i++].unicode());
    bool digits = false;
    while (i < n && is_digit(text[i])) number += char(text[i++].unicode()), digits = true;
    if (i < n && text[i] == u'.') {
        number += '.';
        ++i;
        while (i < n && is_digit(text[i])) number += char(text[i++].unicode()), digits = true;
    }
    // A lone sign or point is no number, while "5." and ".5" both are.
    if (!digits) return Number(0.0);

    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        // The exponent is read ahead with its own index and joined on only once a digit is found,
        // so "2e+" gives 2 and "2e3x" gives 2000.
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == u'+' || text[j] == u'-')) exponent += char(text[j++].unicode());
        if (j < n && is_digit(text[j])) {
            while (j < n && is_digit(text[j])) exponent += char(text[j++].unicode());
            number += exponent;
        }
    }

    const double value = parse_c_number(number);
    if (std::isinf(value)) throw RuntimeError(ErrorCode::Overflow);
    // Turns the negative zero of a text such as "-0" into plain zero.
    return Number(value == 0.0 ? 0.0 : value);
}

QString number_to_text(Number x) {
    const double v = x.value() == 0.0 ? 0.0 : x.value();  // no "-0"
    std::array<char, 40> buffer{};
    // Fifteen digits hide binary noise: 0.1 + 0.2 shows as 0.3. The longest such text is well
    // under the 40 characters of the buffer.
    auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::general, 15);
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    const qsizetype e = text.indexOf(u'e');
    if (e >= 0) {
        // 1e+20 -> 1E+20, 1e-07 -> 1E-07
        text[e] = u'E';
    }
    return text;
}

QString number_to_text(const Value& x) { return x ? number_to_text(*x) : QString(); }

// Counts UTF-16 units, so a character outside the basic plane counts as two.
int text_length(const QString& text) { return int(text.size()); }

QString format_fixed2(Number x) {
    const double v = x.value();
    // A Number built straight from a double may be infinite or NaN, and its text would have no
    // digits to cut up below.
    if (!std::isfinite(v)) throw RuntimeError(ErrorCode::Overflow);

    // |v| as 15 significant digits d.dddddddddddddd and a decimal exponent.
    std::array<char, 40> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(v),
                                std::chars_format::scientific, 14);
    const std::string text(buffer.data(), result.ptr);
    // Skips the point at index 1. 2.675 is written 2.67500000000000e+00, giving digits
    // 267500000000000 and exponent 0.
    const std::string digits = text.substr(0, 1) + text.substr(2, 14);
    const int exponent = std::atoi(text.c_str() + text.find('e') + 1);

    // The digits of |v| * 100 before the point, and the digit after them that decides rounding.
    const int kept = exponent + 3;
    // For 2.675 kept is 3, so hundredths is "267" and the decider '5', which gives 2.68 although
    // the stored double lies slightly below 2.675. Below 0.001 kept is negative and both stay at
    // their zero defaults.
    std::string hundredths;
    char decider = '0';
    if (kept >= int(digits.size())) {
        // From 1e12 on the 15 digits run out before the hundredths do, and zeros fill the rest.
        hundredths = digits + std::string(std::size_t(kept) - digits.size(), '0');
    } else if (kept >= 0) {
        hundredths = digits.substr(0, std::size_t(kept));
        decider = digits[std::size_t(kept)];
    }
    if (decider >= '5') {
        // Carries through trailing nines: 9.995 has "999", which becomes "000" and then "1000", so
        // 10.00. For 0.005 hundredths is empty, and the inserted '1' alone makes 0.01.
        int k = int(hundredths.size()) - 1;
        while (k >= 0 && hundredths[std::size_t(k)] == '9') hundredths[std::size_t(k--)] = '0';
        if (k >= 0)
            ++hundredths[std::size_t(k)];
        else
            hundredths.insert(hundredths.begin(), '1');
    }
    // Three digits are needed for one before the point: 0.05 has "5", padded to "005".
    if (hundredths.size() < 3) hundredths.insert(0, 3 - hundredths.size(), '0');

    // Decided after rounding, so -0.004 gives "0.00" without a sign.
    const bool zero = hundredths.find_first_not_of('0') == std::string::npos;
    std::string out = (v < 0.0 && !zero) ? "-" : "";
    out += hundredths.substr(0, hundredths.size() - 2) + "." + hundredths.substr(hundredths.size() - 2);
    return QString::fromLatin1(out);
}

}  // namespace rt
