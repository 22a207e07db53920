/*
 * Flattens a JSON object of texts, with nested groups, into one map of dotted keys. Both entry
 * points end in ReadTextTable, which fills a temporary table through the recursive Read and hands
 * it over only when everything was accepted.
 */
#include "platform/core/text_table.h"

#include <nlohmann/json.hpp>

#include "platform/core/json_guard.h"

namespace sw {

namespace {
// Groups nest a few levels at most; the guard refuses deeper files before they are parsed.
constexpr JsonLimits kLimits{1u << 20, 8};

std::string Read(const nlohmann::json& group, const std::string& prefix, TextTable& out) {
    for (const auto& [key, value] : group.items()) {
        // Inside the group "menu", the member "play" becomes "menu.play"; at the top level the
        // prefix is empty and no dot is added.
        const std::string full = prefix.empty() ? key : prefix + "." + key;
        if (key.empty()) return "key '" + full + "': a key is a non-empty name";
        if (value.is_string()) {
            // emplace refuses a key already present, which catches a flat "menu.play" beside a
            // "menu" group holding "play".
            if (!out.emplace(full, value.get<std::string>()).second)
                return "key '" + full + "' is given twice";
        } else if (value.is_object()) {
            if (auto e = Read(value, full, out); !e.empty()) return e;
        } else {
            return "key '" + full + "': expected a text or a group of texts";
        }
    }
    return {};
}
}  // namespace

std::string ParseTextTable(std::string_view json, TextTable& out) {
    nlohmann::json doc;
    if (auto e = ParseJson(json, doc, kLimits); !e.empty()) return e;
    return ReadTextTable(doc, out);
}

std::string ReadTextTable(const nlohmann::json& doc, TextTable& out) {
    if (!doc.is_object()) return "expected an object of texts by key";
    TextTable read;
    if (auto e = Read(doc, "", read); !e.empty()) return e;
    out = std::move(read);
    return {};
}

}  // namespace sw
