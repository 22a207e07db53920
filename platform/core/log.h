// The engine's log: one line per call, to standard error, optionally to a file, and the last
// lines kept in memory so tests and scenarios can look for them. Safe to call from any thread.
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
// How many lines the memory keeps when no Capture needs more: a handler failing every frame
// must not grow the game for ever.
constexpr std::size_t kKeptLines = 4096;
// Changes that number (tests).
void SetKept(std::size_t lines);
// Lines written so far in this process (or since Clear); dropped lines count too.
std::size_t Count();
// Copies of the lines from index `from` on. When some of them were dropped, the first
// element says how many.
std::vector<std::string> Since(std::size_t from);
// Forget the kept lines and count from 0 again (tests; not while a Capture is open).
void Clear();

// Every line from its creation on is kept while it lives, so a scenario or a test reads all
// the lines of its run, however many.
class Capture {
  public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    std::size_t Start() const { return start_; }
    std::vector<std::string> Lines() const;

  private:
    std::size_t start_ = 0;
};
}  // namespace logcfg

}  // namespace sw
