// Scenario files: any bytes give commands or the first bad line with a reason.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/app/scenario_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)sw::scenario::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
