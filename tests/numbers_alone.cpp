// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
// The number services linked alone, on Qt Core: a sum written as text, and the generator's
// numbers the same for the same seed. Its build is the check; it fails only if they go wrong.

#include <cstdio>

#include "runtime/numbers.h"
#include "runtime/random.h"

int main() {
    const rt::Number sum = rt::text_to_number(QStringLiteral("1.5")) + rt::Number(2);
    rt::Generator first, second;
    first.randomize(7);
    second.randomize(7);
    const bool same = first.rnd() == second.rnd();
    if (rt::number_to_text(sum) != QStringLiteral("3.5") || !same) {
        std::fputs("the number services went wrong\n", stderr);
        return 1;
    }
    return 0;
}
