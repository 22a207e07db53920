// The engine's log: one line per call, to standard error, optionally to a file, and kept in
// memory so tests and scenarios can look for lines. Safe to call from any thread.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace sw {

// Writes one line.
void Log(std::string_view line);
// Writes one error line: "error: <type>.<operation>: <reason>".
void LogError(std::string_view type, std::string_view operation, std::string_view reason);

template <typename... A>
void Logf(fmt::format_string<A...> f, A&&... a) {
    Log(fmt::format(f, std::forward<A>(a)...));
}

namespace logcfg {
// Also append every line to this file (empty closes it). Returns false if it cannot be opened.
bool SetFile(const std::string& path);
// Echo lines to standard error (on by default).
void SetEcho(bool on);
// Lines written so far in this process (or since Clear).
std::size_t Count();
// Copies of the lines from index `from` on.
std::vector<std::string> Since(std::size_t from);
// Forget the captured lines (tests).
void Clear();
}  // namespace logcfg

}  // namespace sw
