// Words scene files were once written with, and ours that replaced them. A file that still uses
// one is refused with the word to write instead ("'<old>' is now 'size'"), so nothing written
// the old way loads half-right. scripts/scene_words.py rewrites such a file, from the same table
// (old_words.cpp, the one place the old words are spelled).
#pragma once
#include <span>
#include <string>
#include <string_view>

namespace sw::registry {

struct Renamed {
    std::string_view old, now;
};
// Every old word with ours, component types first.
std::span<const Renamed> OldWords();

// Ours for an old component type or field name; empty when `word` is not an old one.
std::string_view NewWord(std::string_view word);
// "'OLD' is now 'NEW'", or empty when `word` is not an old one.
std::string RenamedMessage(std::string_view word);

}  // namespace sw::registry
