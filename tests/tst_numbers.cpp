// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// The number services: conversions between texts and numbers, the "0.00" format, checked
// arithmetic, the generator and the length of an idle step. Everything runs under a Turkish
// locale, whose decimal separator is a comma, to show the process locale changes nothing.

#include <QLocale>
#include <QTest>
#include <clocale>
#include <cmath>
#include <functional>
#include <limits>

#include "runtime/color.h"
#include "runtime/numbers.h"
#include "runtime/pacing.h"
#include "runtime/random.h"
#include "runtime/seams.h"

using rt::Number;

// Checks the rt number functions mostly from tables: QTest calls a slot ending in _data to build
// the rows, then runs the slot of the same name once per row, where QFETCH picks cells by column
// name and type. Rows that must fail go through expect_error, which turns the raised error code
// into a test result. The remaining slots hold direct checks of arithmetic, messages, random
// draws, the clock and idle steps. The metatype declared here lets the error table carry a whole
// operation as a cell.
Q_DECLARE_METATYPE(std::function<Number()>)

class NumbersTest : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this once before the other tests. By then the application object exists, which on
    // Unix sets the C locale from the environment, so the Turkish one set here stays in force.
    void initTestCase() {
        // A null result means the C locale was left as it was. The tests still run and only a
        // warning tells that they prove less.
        if (std::setlocale(LC_ALL, "tr_TR.UTF-8") == nullptr)
            qWarning("tr_TR.UTF-8 is not installed; the locale independence is not shown");
        // Qt keeps its default locale apart from the C library's, so both have to be switched.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    }

    void text_to_number_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("whole number") << "12" << 12.0;
        QTest::newRow("decimal point") << "0.5" << 0.5;
        QTest::newRow("leading blanks") << "   7" << 7.0;
        QTest::newRow("leading tab") << "\t3.5" << 3.5;
        QTest::newRow("negative") << "-2" << -2.0;
        QTest::newRow("plus sign") << "+4" << 4.0;
        QTest::newRow("text after the number") << "12abc" << 12.0;
        QTest::newRow("blank ends the number") << "1 2" << 1.0;
        QTest::newRow("second point ends it") << "1.2.3" << 1.2;
        QTest::newRow("point first") << ".25" << 0.25;
        QTest::newRow("trailing point") << "5." << 5.0;
        QTest::newRow("exponent") << "1e200" << 1e200;
        QTest::newRow("negative exponent") << "2.5E-3" << 0.0025;
        // An exponent counts only once it has a digit; otherwise reading falls back to the number
        // before the "e".
        QTest::newRow("exponent without digits") << "3e" << 3.0;
        QTest::newRow("exponent sign without digits") << "3e+" << 3.0;
        QTest::newRow("one and 200 zeros") << ("1" + QString(200, u'0')) << 1e200;
        // Too small a number becomes zero without an error, while too large a one raises Overflow.
        QTest::newRow("underflow is zero") << "1e-400" << 0.0;
        QTest::newRow("smallest denormal") << "4.9e-324" << 4.9e-324;
        QTest::newRow("minus zero") << "-0" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("blanks only") << "   " << 0.0;
        QTest::newRow("garbage") << "abc" << 0.0;
        QTest::newRow("a box's initial text") << "Text1" << 0.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("point alone") << "." << 0.0;
        // Blanks are skipped before the sign but not after it, so no digit follows the sign and
        // the result is 0.
        QTest::newRow("blank after sign") << "- 5" << 0.0;
        QTest::newRow("comma is no decimal point") << "2,5" << 2.0;
        QTest::newRow("Turkish letters") << "çğış" << 0.0;
        QTest::newRow("non-ASCII digits") << "\u0663" << 0.0;
        // Reading stops at the "x", which leaves the leading 0.
        QTest::newRow("hexadecimal is not read") << "0x1A" << 0.0;
        // Found by fuzzing: the largest double is shown as a text a little above it.
        QTest::newRow("largest double as shown")
            << "1.79769313486232E+308" << std::numeric_limits<double>::max();
        QTest::newRow("largest double, negative")
            << "-1.79769313486232E+308" << -std::numeric_limits<double>::max();
    }
    void text_to_number() {
        QFETCH(QString, text);
        QFETCH(double, expected);
        const Number n = rt::text_to_number(text);
        QCOMPARE(n.value(), expected);
        // QCOMPARE takes -0.0 and 0.0 as equal, so the sign bit is checked apart: "-0" and "-"
        // must give a plain zero, and only rows expecting a negative number may have the bit set.
        QVERIFY(!std::signbit(n.value()) || expected < 0);
    }

    void text_too_large_overflows_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("exponent") << "1e309";
        QTest::newRow("negative") << "-1e400";
        QTest::newRow("400 digits") << QString(400, u'9');
        // Together with the "largest double as shown" row this brackets the limit:
        // 1.79769313486232E+308 is read as the largest double, and half a unit of its last digit
        // more is an overflow.
        QTest::newRow("just above the largest shown") << "1.797693134862325E+308";
    }
    void text_too_large_overflows() {
        QFETCH(QString, text);
        expect_error([&] { rt::text_to_number(text); }, rt::ErrorCode::Overflow);
    }

    void number_to_text_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 12.0 << "12";
        QTest::newRow("half") << 0.5 << "0.5";
        QTest::newRow("negative") << -5.0 << "-5";
        QTest::newRow("three and a half") << 3.5 << "3.5";
        // The sum is stored as about 0.30000000000000004; cut to 15 significant digits it shows as
        // 0.3.
        QTest::newRow("0.1 + 0.2") << (0.1 + 0.2) << "0.3";
        QTest::newRow("one third") << (1.0 / 3.0) << "0.333333333333333";
        QTest::newRow("two thirds") << (2.0 / 3.0) << "0.666666666666667";
        QTest::newRow("minus zero") << -0.0 << "0";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
        // 1e15 has 16 digits before the point, one more than the 15 shown, so it takes the
        // exponent form; the row above, with exactly 15, is still written out.
        QTest::newRow("large") << 1e15 << "1E+15";
        QTest::newRow("larger") << 1.5e300 << "1.5E+300";
        QTest::newRow("small") << 0.0001 << "0.0001";
        // The exponent has a sign and at least two digits, hence E-07 and not E-7.
        QTest::newRow("tiny") << 1e-7 << "1E-07";
        QTest::newRow("denormal") << 4.9e-324 << "4.94065645841247E-324";
        QTest::newRow("largest double") << std::numeric_limits<double>::max() << "1.79769313486232E+308";
    }
    void number_to_text() {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(rt::number_to_text(Number(value)), expected);
    }

    void empty_value_is_empty_text() {
        QCOMPARE(rt::number_to_text(rt::Value{}), QString());
        QCOMPARE(rt::number_to_text(rt::Value{Number(7)}), QStringLiteral("7"));
        // The length is 1, so a positive number gets no leading blank in the place of a sign.
        QCOMPARE(rt::text_length(rt::number_to_text(Number(7))), 1);
        QCOMPARE(rt::text_length(rt::number_to_text(Number(12))), 2);
    }

    void fixed_format_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 250.0 << "250.00";
        QTest::newRow("one decimal") << 337.5 << "337.50";
        QTest::newRow("zero") << 0.0 << "0.00";
        QTest::newRow("minus zero") << -0.0 << "0.00";
        // The sign goes by the rounded result: -0.001 rounds to zero and loses its minus, while
        // -0.005 rounds to -0.01 and keeps it.
        QTest::newRow("small negative is unsigned zero") << -0.001 << "0.00";
        QTest::newRow("half a hundredth rounds up") << 0.005 << "0.01";
        QTest::newRow("negative half rounds away") << -0.005 << "-0.01";
        // Rounding must happen in one step. Going through three decimals would make 0.0045 into
        // 0.005 and then 0.01.
        QTest::newRow("0.0045 is below half a hundredth") << 0.0045 << "0.00";
        QTest::newRow("0.0050 is half a hundredth") << 0.0050 << "0.01";
        // The stored double is slightly below 2.675, so rounding its exact value would give 2.67.
        // Rounding starts from the 15 significant digits, 2.67500000000000, and gives 2.68.
        QTest::newRow("2.675 on its 15 digits") << 2.675 << "2.68";
        QTest::newRow("1.005 on its 15 digits") << 1.005 << "1.01";
        QTest::newRow("just below half") << 0.00499 << "0.00";
        QTest::newRow("carry into the units") << 9.995 << "10.00";
        QTest::newRow("carry into a new digit") << 99.999 << "100.00";
        QTest::newRow("below one") << 0.5 << "0.50";
        QTest::newRow("negative") << -12.345 << "-12.35";
        QTest::newRow("large") << 1e20 << "100000000000000000000.00";
        // Digits past the 15th are zeros: 123456789012345|6789 rounds to 123456789012346, followed
        // by 0000.
        QTest::newRow("beyond 15 digits") << 1234567890123456789.0 << "1234567890123460000.00";
        QTest::newRow("tiny") << 1e-20 << "0.00";
        QTest::newRow("denormal") << 4.9e-324 << "0.00";
    }
    void fixed_format() {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(rt::format_fixed2(Number(value)), expected);
    }

    void arithmetic_errors_data() {
        QTest::addColumn<std::function<Number()>>("operation");
        QTest::addColumn<int>("code");
        // The codes travel through the table as plain int and are turned back into ErrorCode in
        // the test slot.
        const int division = int(rt::ErrorCode::DivisionByZero), overflow = int(rt::ErrorCode::Overflow),
                  invalid = int(rt::ErrorCode::InvalidCall);
        using F = std::function<Number()>;
        // Each lambda is wrapped in F because a cell must have exactly the column's type, and a
        // bare lambda has a type of its own. Nothing is computed while the table is built; the
        // operation runs later, inside expect_error.
        QTest::newRow("5 / 0") << F([] { return Number(5) / Number(0); }) << division;
        QTest::newRow("0 / 0") << F([] { return Number(0) / Number(0); }) << division;
        // Minus zero equals zero, so it counts as a zero divisor too.
        QTest::newRow("-1 / -0") << F([] { return Number(-1) / Number(-0.0); }) << division;
        QTest::newRow("product too large") << F([] { return Number(1e200) * Number(1e200); }) << overflow;
        QTest::newRow("sum too large") << F([] { return Number(1.7e308) + Number(1.7e308); }) << overflow;
        QTest::newRow("difference too large")
            << F([] { return Number(-1.7e308) - Number(1.7e308); }) << overflow;
        QTest::newRow("quotient too large") << F([] { return Number(1e300) / Number(1e-300); }) << overflow;
        QTest::newRow("power too large") << F([] { return rt::power(10, 400); }) << overflow;
        // A zero base with a negative exponent is 1 / 0, so it is reported as a division by zero
        // and not as an overflow.
        QTest::newRow("zero to a negative power") << F([] { return rt::power(0, -1); }) << division;
        QTest::newRow("root of a negative") << F([] { return rt::sqrt(-1); }) << invalid;
        QTest::newRow("fractional power of a negative") << F([] { return rt::power(-8, 0.5); }) << invalid;
    }
    void arithmetic_errors() {
        QFETCH(std::function<Number()>, operation);
        QFETCH(int, code);
        expect_error(operation, rt::ErrorCode(code));
    }

    void arithmetic_results() {
        QCOMPARE((Number(7) + 2).value(), 9.0);
        QCOMPARE((Number(2) - 7).value(), -5.0);
        QCOMPARE((Number(7) * 2).value(), 14.0);
        QCOMPARE((Number(7) / 2).value(), 3.5);
        QCOMPARE(rt::power(2, 10).value(), 1024.0);
        QCOMPARE(rt::int_part(2.5).value(), 2.0);
        // int_part rounds toward minus infinity, so -2.5 gives -3; cutting off the decimals would
        // give -2.
        QCOMPARE(rt::int_part(-2.5).value(), -3.0);
        QCOMPARE(rt::abs(-3).value(), 3.0);
        QCOMPARE(rt::sqrt(2).value(), std::sqrt(2.0));
        QCOMPARE(rt::atan(1).value(), std::atan(1.0));
        QVERIFY(Number(2) < Number(3) && Number(3) == Number(3));
        QCOMPARE(rt::rgb(255, 0, 0).value, 0xFFu);
        // Red is the lowest byte, then green, then blue: 170 + 43520 + 16711680 = 16755370.
        QCOMPARE(rt::rgb(170, 170, 255).value, 170u + 256u * 170u + 65536u * 255u);
    }

    void error_messages_are_turkish() {
        QVERIFY(rt::error_message(rt::ErrorCode::DivisionByZero).contains(QStringLiteral("Sıfıra bölme")));
        QVERIFY(rt::error_message(rt::ErrorCode::Overflow).contains(QStringLiteral("Taşma")));
    }

    void generator_repeats_from_a_seed() {
        // The third seed differs only by 0.01, so the fraction of a seed has to matter.
        rt::Random a(1234.5), b(1234.5), c(1234.51);
        bool differs = false;
        for (int i = 0; i < 1000; ++i) {
            const float x = a.next();
            QVERIFY(x >= 0.0f && x < 1.0f);
            QCOMPARE(b.next(), x);
            // Once a difference is found, the short circuit stops drawing from c; a and b go on in
            // step.
            differs = differs || c.next() != x;
        }
        QVERIFY(differs);
    }

    // Over 100,000 draws of int(r * 48) + 1 every number 1..48 comes up, and a chi-square test
    // at the 0.001 level (47 degrees of freedom: 82.72) does not reject uniformity.
    void draws_are_uniform_over_48() {
        // A fixed seed gives the same draws on each run, so the statistical check below cannot
        // fail now and then by chance.
        rt::Random random(43210.25);
        constexpr int kDraws = 100000;
        // 49 places let a number from 1 to 48 be its own index; place 0 stays unused.
        int counts[49] = {};
        for (int i = 0; i < kDraws; ++i) {
            const int x = int(rt::int_part(Number(random.next()) * 48).value()) + 1;
            // This has to come before the count, since a number out of range would index past the
            // array.
            QVERIFY(x >= 1 && x <= 48);
            ++counts[x];
        }
        double chi_square = 0;
        const double expected = kDraws / 48.0;
        for (int x = 1; x <= 48; ++x) {
            QVERIFY2(counts[x] > 0, qPrintable(QStringLiteral("%1 never drawn").arg(x)));
            // About 2083.33 draws are expected per number; a count off by 100 adds 10000 /
            // 2083.33, or 4.8, to the sum.
            chi_square += (counts[x] - expected) * (counts[x] - expected) / expected;
        }
        QVERIFY2(chi_square < 82.72, qPrintable(QString::number(chi_square)));
    }

    void random_source_replaces_the_generator() {
        float next = 0.25f;
        {
            // The source reads next by reference, so the later change to 0.75 shows in the
            // following draw. The guard's block ends before next does, so the reference stays
            // valid while the guard lives.
            const rt::seams::RandomSourceGuard source([&] { return next; });
            QCOMPARE(rt::rnd(), 0.25f);
            next = 0.75f;
            QCOMPARE(rt::rnd(), 0.75f);
        }
        const float r = rt::rnd();
        QVERIFY(r >= 0.0f && r < 1.0f);
    }

    void time_of_day_is_seconds_since_midnight() {
        const double t = rt::time_of_day();
        QVERIFY(t >= 0.0 && t < 86400.0);
    }

    void idle_steps_have_a_fixed_length() {
        using namespace std::chrono;
        QCOMPARE(rt::steps_duration(rt::kStepsPerTenthSecond), nanoseconds(100'000'000));
        // duration_cast drops the part below a microsecond, so only whole microseconds are
        // compared.
        QCOMPARE(duration_cast<microseconds>(rt::steps_duration(999777)), microseconds(39121));
        // Lengths are whole nanoseconds, so doubling one that was already rounded may differ by 1
        // ns from rounding the doubled length.
        QVERIFY(abs(rt::steps_duration(2 * 4'800'000) - 2 * rt::steps_duration(4'800'000)) <= nanoseconds(1));
    }

private:
    // Passes only if the operation throws a RuntimeError with the given code. The return in the
    // handler keeps a match from reaching QFAIL; an exception of another type passes through to
    // the caller. QCOMPARE and QFAIL return from this helper only, not from the calling test, so
    // call it as the test's last step.
    template <typename F>
    static void expect_error(F&& operation, rt::ErrorCode code) {
        try {
            operation();
        } catch (const rt::RuntimeError& error) {
            QCOMPARE(int(error.code()), int(code));
            return;
        }
        QFAIL("no run-time error raised");
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The .moc file is included
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(NumbersTest)
#include "tst_numbers.moc"
