// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// The pseudo-random generator and the time of day it is usually seeded with.

#include <cstdint>

namespace rt {

// A small, fast generator (PCG32) of single-precision numbers uniform in [0, 1).
class Random {
public:
    explicit Random(double seed = 0.0) { reseed(seed); }
    void reseed(double seed);
    float next();

private:
    std::uint64_t state_ = 0;
    std::uint32_t next_bits();
};

// Seconds since local midnight, with a fractional part.
double time_of_day();

// The program's own generator: randomize starts a new sequence from the seed, rnd returns
// the next number of it.
void randomize(double seed);
float rnd();

}  // namespace rt
