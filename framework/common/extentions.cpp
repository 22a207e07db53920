#include "framework/common/extentions.h"

namespace Tarnvale::Common::Extentions::detail {

// A default-seeded standard generator would pick the same value on every call.
std::mt19937 NewGenerator() {
    std::random_device entropy;
    std::seed_seq seed{entropy(), entropy(), entropy(), entropy()};
    return std::mt19937(seed);
}

}  // namespace Tarnvale::Common::Extentions::detail
