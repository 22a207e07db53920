// The engine's one random generator, seedable (--seed) so runs can be repeated.
#pragma once
#include <cstdint>

namespace sw::random {

void Seed(std::uint64_t seed);
// Integer in [lo, hi); returns lo when hi <= lo.
int Range(int lo, int hiExclusive);
// Float in [lo, hi], both ends included.
float Range(float lo, float hi);
// Float in [0, 1].
float Value();

}  // namespace sw::random
