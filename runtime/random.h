// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#pragma once

// The pseudo-random generator and the time of day it is usually seeded with.

#include <cstdint>
#include <functional>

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

// The program's own generator, seeded with the time of day as it is made: randomize starts a new
// sequence from the seed, rnd returns the next number of it. A test may put a source of its own
// in its place. One a program, held by its runtime and handed to the windows' handlers.
class Generator {
public:
    using Source = std::function<float()>;

    void randomize(double seed) { random_.reseed(seed); }
    float rnd() { return source_ ? source_() : random_.next(); }
    // The source rnd takes its numbers from instead (none: the generator's own); the one before.
    Source set_source(Source source);

private:
    Random random_{time_of_day()};
    Source source_;
};

}  // namespace rt
