#include "framework/common/factory.h"

#include <algorithm>

namespace Tarnvale::Common::Impl {

// Identifiers are plain ASCII class names; the locale must not change them.
std::string ToLowerInvariant(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; });
    return out;
}

}  // namespace Tarnvale::Common::Impl
