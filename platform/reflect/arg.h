// The one optional argument of an operation called by name.
#pragma once
#include <string>
#include <variant>

#include "platform/core/handle.h"

namespace sw {

class Node;

using Arg = std::variant<std::monostate, int, float, bool, std::string, Ref<Node>>;

enum class ArgKind { None, Int, Float, Bool, Text, Object };

inline ArgKind KindOf(const Arg& a) {
    return static_cast<ArgKind>(a.index());
}
const char* ArgKindName(ArgKind k);

}  // namespace sw
