// For targets whose loaders read a file by path: each input is written to a file of that name in
// a scratch folder of the process's own (in memory where there is /dev/shm), removed at the end.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzzfile {

class Scratch {
  public:
    Scratch() {
        std::string tmpl = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        tmpl += "/sw-fuzz-file-XXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        dir_ = tmpl;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // Writes `bytes` as NAME in the folder and returns its path.
    std::string Write(const std::string& name, std::string_view bytes) const {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

  private:
    std::filesystem::path dir_;
};

inline Scratch& Folder() {
    static Scratch s;
    return s;
}

// A property every input must keep; its failure is a crash the fuzzer reports.
inline void Require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace fuzzfile
