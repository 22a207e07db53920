// The ads stand-in's configuration: any bytes give a configuration (defaults where bad).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/log.h"
#include "platform/mobileads/config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (sw::logcfg::SetEcho(false), true);
    (void)quiet;
    (void)sw::mobileads::ParseConfig(std::string_view(reinterpret_cast<const char*>(data), size),
                                     "fuzz");
    return 0;
}
