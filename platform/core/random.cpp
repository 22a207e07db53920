#include "platform/core/random.h"

#include <mutex>
#include <random>

namespace sw::random {

namespace {
std::mutex g_mu;
std::mt19937_64 g_rng{0x5717c4e11ULL};
}  // namespace

void Seed(std::uint64_t seed) {
    std::lock_guard lock(g_mu);
    g_rng.seed(seed);
}

int Range(int lo, int hi) {
    if (hi <= lo) return lo;
    std::lock_guard lock(g_mu);
    return std::uniform_int_distribution<int>(lo, hi - 1)(g_rng);
}

float Range(float lo, float hi) {
    if (hi <= lo) return lo;
    std::lock_guard lock(g_mu);
    // Inclusive upper bound: draw on a fine integer grid that reaches both ends.
    constexpr std::uint32_t kSteps = 1u << 24;
    auto k = std::uniform_int_distribution<std::uint32_t>(0, kSteps)(g_rng);
    return lo + (hi - lo) * (static_cast<float>(k) / static_cast<float>(kSteps));
}

float Value() { return Range(0.f, 1.f); }

}  // namespace sw::random
