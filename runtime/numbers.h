// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// The number services the handlers compute with: a double that raises a run-time error instead
// of becoming infinite or NaN, and the conversions between numbers and the texts in the boxes.
// Conversions never depend on the process locale: "." is always the decimal point.

#include <QString>
#include <compare>
#include <exception>
#include <optional>

namespace rt {

enum class ErrorCode { InvalidCall = 5, Overflow = 6, DivisionByZero = 11 };

// Raised by arithmetic inside a handler; the runtime stops the handler and reports it.
class RuntimeError : public std::exception {
public:
    explicit RuntimeError(ErrorCode code) : code_(code) {}
    ErrorCode code() const { return code_; }
    const char* what() const noexcept override;

private:
    ErrorCode code_;
};

// The Turkish message shown to the user for an error.
QString error_message(ErrorCode code);

class Number {
public:
    constexpr Number() = default;
    constexpr Number(double value) : value_(value) {}  // NOLINT: numbers mix freely with literals
    constexpr double value() const { return value_; }

    friend Number operator+(Number a, Number b) { return checked(a.value_ + b.value_); }
    friend Number operator-(Number a, Number b) { return checked(a.value_ - b.value_); }
    friend Number operator*(Number a, Number b) { return checked(a.value_ * b.value_); }
    friend Number operator/(Number a, Number b);
    friend constexpr Number operator-(Number a) { return Number(-a.value_); }
    friend constexpr bool operator==(Number a, Number b) { return a.value_ == b.value_; }
    friend constexpr auto operator<=>(Number a, Number b) { return a.value_ <=> b.value_; }

private:
    static Number checked(double result);
    double value_ = 0.0;
};

// A handler variable that may never have been given a value; empty shows as the empty text.
using Value = std::optional<Number>;

Number power(Number base, Number exponent);
Number abs(Number x);
Number int_part(Number x);  // the greatest whole number not above x
Number sin(Number radians);
Number cos(Number radians);
Number atan(Number x);
Number sqrt(Number x);

// The number the text begins with: leading blanks skipped, an optional sign, digits with an
// optional "." and an optional exponent ("1e200"). A text that does not begin with a number
// gives 0; a number too large for a double raises Overflow.
Number text_to_number(QStringView text);

// Shortest usual form with at most 15 significant digits: 12, 0.5, -5, 1E+20, 1E-07.
QString number_to_text(Number x);
QString number_to_text(const Value& x);  // empty gives the empty text
int text_length(const QString& text);

// The pattern "0.00": at least one digit before the point and two after it, rounded half away
// from zero on the value's 15-significant-digit decimal form; a zero is never signed.
QString format_fixed2(Number x);

}  // namespace rt
