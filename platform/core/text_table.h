// A table of texts by key, as a JSON file holds one: {"menu.play": "Play", ...}, where a member
// may also be an object grouping more of them ({"menu": {"play": "Play"}} gives the same key).
// Read through the JSON guard; every text must be a string, every key non-empty, and no key given
// twice (once flat and once through a group), so that each text has exactly one key.
#pragma once
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sw {

using TextTable = std::map<std::string, std::string, std::less<>>;

// Fills `out` from the table's text; returns "" or what is wrong, naming the key ("key
// 'menu.play': expected a text or a group of texts"); `out` is untouched on error.
std::string ParseTextTable(std::string_view json, TextTable& out);
// The same for a table already parsed (the "texts" of a language file).
std::string ReadTextTable(const nlohmann::json& doc, TextTable& out);

}  // namespace sw
