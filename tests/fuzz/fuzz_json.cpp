// The shared JSON guard every loader reads through: any bytes give a value or an error text.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/json_guard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json j;
    std::string text(reinterpret_cast<const char*>(data), size);
    (void)sw::ParseJson(text, j);
    return 0;
}
