// Preferences files: any bytes open (moved aside when corrupt), flush and reopen to the same
// values.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir = [] {
        sw::logcfg::SetEcho(false);
        char tmpl[] = "/tmp/sw-fuzz-prefs-XXXXXX";
        if (!::mkdtemp(tmpl)) std::abort();
        return fs::path(tmpl);
    }();
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    const std::string path = (dir / "prefs.json").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    sw::prefs::Store s;
    (void)s.Open(path);
    s.SetInt("fuzz.touched", 1);
    if (!s.Flush()) std::abort();
    sw::prefs::Store again;
    (void)again.Open(path);
    if (again.GetInt("fuzz.touched") != 1) std::abort();
    return 0;
}
