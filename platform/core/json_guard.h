// The one door for JSON from outside the program: scene and prefab files, the build list,
// animation clips, sound recipes, the ads configuration and preferences all read through it.
// Size and nesting are checked before parsing (deep input would overflow the stack while the
// document is freed), and every parser error of every kind (bad syntax, a number too large
// for a double such as 1e400, ...) comes back as an error text, never as an exception.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sw {

struct JsonLimits {
    std::size_t maxBytes = 4u << 20;
    int maxDepth = 64;
};

// Parses text into out. Returns "" or what is wrong ("nesting deeper than 64 levels (line 3)",
// "not valid JSON: ..."); out is untouched on error.
std::string ParseJson(std::string_view text, nlohmann::json& out, JsonLimits limits = {});
// Reads and parses a whole file the same way ("cannot open the file", ...).
std::string ReadJson(const std::string& path, nlohmann::json& out, JsonLimits limits = {});

}  // namespace sw
