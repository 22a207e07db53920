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

namespace {
// A private folder for the file, removed when the target ends. In memory where there is such
// a folder: every flush syncs, and on a disk that is most of the time an input takes.
struct Folder {
    fs::path dir;
    Folder() {
        sw::logcfg::SetEcho(false);
        // Nothing reads the log: a short ring keeps each input's allocations balanced, so
        // libFuzzer's leak check runs only when something really stays behind.
        sw::logcfg::SetKept(16);
        std::string tmpl = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        tmpl += "/sw-fuzz-prefs-XXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        dir = tmpl;
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Folder folder;
    const fs::path& dir = folder.dir;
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
