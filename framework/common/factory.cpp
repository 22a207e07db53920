#include "framework/common/factory.h"

namespace Tarnvale::Common::Impl {

// Identifiers are plain ASCII class names; the locale must not change them.
std::string ToLowerInvariant(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

}  // namespace Tarnvale::Common::Impl
