/*
 * Gives Singleton::GetInstance the short type name it looks a prefab up by, a copy of that prefab
 * if one exists, and the error line for a copy without the behaviour.
 */
#include "framework/common/singleton.h"

#include "platform/core/handle.h"
#include "platform/core/log.h"
#include "platform/scene/prefabs.h"

namespace Tarnvale::Common::detail {

std::string PlainTypeName(const std::type_info& t) {
    std::string name = sw::DemangledName(t);
    // "A::B::Jukebox" gives "Jukebox"; a name without "::" comes back whole.
    auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

sw::Node* FromTemplate(const std::string& name) {
    std::string prefab = "Singleton/" + name;
    return sw::prefabs::Exists(prefab) ? sw::prefabs::Create(prefab) : nullptr;
}

void TemplateLacks(const std::string& name) {
    sw::LogError("Singleton", "GetInstance",
                 "the prefab 'Singleton/" + name + "' has no " + name + " behaviour");
}

}  // namespace Tarnvale::Common::detail
