/*
 * Keeps the process-wide log: one LogState behind one mutex, which each public function takes
 * before touching it. Log stores a line, trims the memory and then writes to the open outputs.
 * Lines are numbered from the start of the log, so an index stays meaningful after older lines are
 * dropped. A Capture registers its start index, and Trim drops nothing from there on until it is
 * destroyed.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <mutex>
#include <set>

namespace sw {

namespace {
struct LogState {
    std::mutex mu;
    std::deque<std::string> lines;
    std::size_t first = 0;  // index of lines.front() among every line written
    std::size_t keep = logcfg::kKeptLines;
    std::multiset<std::size_t> captures;  // start indexes of the open captures
    std::FILE* file = nullptr;
    bool echo = true;

    // The caller holds mu. The mutex is not recursive, so code inside the lock must use this and
    // not logcfg::Count.
    std::size_t Count() const { return first + lines.size(); }
    // Drops the oldest lines beyond `keep`, but none an open capture still reads.
    void Trim() {
        // The earliest open capture sets the floor. With keep 4096 and a capture from index 5000,
        // first stops at 5000 however many lines follow.
        std::size_t floor = captures.empty() ? Count() : *captures.begin();
        while (lines.size() > keep && first < floor) {
            lines.pop_front();
            ++first;
        }
    }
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
    s.Trim();
    if (s.echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fputc('\n', s.file);
        // Flushed per line, so the file is complete up to the last line if the process dies.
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
    // Cleared before opening, so a failed open leaves no closed file for Log to write to.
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
void SetKept(std::size_t lines) {
    auto& s = State();
    std::lock_guard lock(s.mu);
    s.keep = std::max<std::size_t>(lines, 1);
    s.Trim();
}
std::size_t Count() {
    auto& s = State();
    std::lock_guard lock(s.mu);
    return s.Count();
}
std::vector<std::string> Since(std::size_t from) {
    auto& s = State();
    std::lock_guard lock(s.mu);
    std::vector<std::string> out;
    if (from >= s.Count()) return out;
    if (from < s.first)
        out.push_back(
            fmt::format("({} earlier log line(s) dropped: the log keeps the last {} in memory)",
                        s.first - from, s.keep));
    // From a log index to a position in the deque: with first 100, asking from 90 reports 10
    // dropped lines and starts at position 0; from 120 starts at 20.
    std::size_t start = std::max(from, s.first) - s.first;
    out.insert(out.end(), s.lines.begin() + static_cast<std::ptrdiff_t>(start), s.lines.end());
    return out;
}
void Clear() {
    auto& s = State();
    std::lock_guard lock(s.mu);
    s.first = 0;
    s.lines.clear();
}

Capture::Capture() {
    auto& s = State();
    std::lock_guard lock(s.mu);
    start_ = s.Count();
    s.captures.insert(start_);
}
Capture::~Capture() {
    auto& s = State();
    std::lock_guard lock(s.mu);
    // Erases one entry by iterator; erasing by value would also remove other captures that began
    // at the same index.
    s.captures.erase(s.captures.find(start_));
    s.Trim();
}
std::vector<std::string> Capture::Lines() const {
    return Since(start_);
}
}  // namespace logcfg

}  // namespace sw
