#include "framework/common/singleton.h"

#include "platform/core/handle.h"

namespace Tarnvale::Common::detail {

std::string PlainTypeName(const std::type_info& t) {
    std::string name = sw::DemangledName(t);
    auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

}  // namespace Tarnvale::Common::detail
