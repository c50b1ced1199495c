// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/random.h"

#include <QTime>
#include <bit>
#include <utility>

namespace rt {

// Turns a seed into a 64-bit state; each draw steps that state and scrambles its old value into 32
// bits. The program's one generator is a part owned by the current Runtime: randomize reseeds it,
// and rnd draws from it unless a source has been set.
void Random::reseed(double seed) {
    // Spread the seed's bits (splitmix64) so that close seeds start unrelated sequences.
    std::uint64_t z = std::bit_cast<std::uint64_t>(seed) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    state_ = z ^ (z >> 31);
    // Output comes from the state before the step, so this discarded draw keeps the bare mixed
    // seed from giving the first number.
    next_bits();
}

std::uint32_t Random::next_bits() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ull + 1442695040888963407ull;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    // The top five bits give 0 to 31, a valid turn of a 32-bit word.
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return std::rotr(xorshifted, int(rotation));
}

float Random::next() {
    // 24 random bits: exactly the floats k / 2^24, so 1.0 is never returned.
    return float(next_bits() >> 8) * (1.0f / 16777216.0f);
}

double time_of_day() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

Generator::Source Generator::set_source(Source source) { return std::exchange(source_, std::move(source)); }

}  // namespace rt
