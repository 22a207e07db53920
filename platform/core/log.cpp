#include "platform/core/log.h"

#include <cstdio>
#include <mutex>

namespace sw {

namespace {
struct LogState {
    std::mutex mu;
    std::vector<std::string> lines;
    std::FILE* file = nullptr;
    bool echo = true;
};
// Never freed, so a hook that logs while statics are torn down still has a log.
LogState& State() {
    static auto* s = new LogState();
    return *s;
}
}  // namespace

void Log(std::string_view line) {
    auto& s = State();
    std::lock_guard lock(s.mu);
    s.lines.emplace_back(line);
    if (s.echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fputc('\n', s.file);
        std::fflush(s.file);
    }
}

void LogError(std::string_view type, std::string_view operation, std::string_view reason) {
    Log(fmt::format("error: {}.{}: {}", type, operation, reason));
}

namespace logcfg {
bool SetFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mu);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}
void SetEcho(bool on) {
    auto& s = State();
    std::lock_guard lock(s.mu);
    s.echo = on;
}
std::size_t Count() {
    auto& s = State();
    std::lock_guard lock(s.mu);
    return s.lines.size();
}
std::vector<std::string> Since(std::size_t from) {
    auto& s = State();
    std::lock_guard lock(s.mu);
    if (from >= s.lines.size()) return {};
    return {s.lines.begin() + static_cast<long>(from), s.lines.end()};
}
void Clear() {
    auto& s = State();
    std::lock_guard lock(s.mu);
    s.lines.clear();
}
}  // namespace logcfg

}  // namespace sw
