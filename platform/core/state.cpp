/*
 * Keeps one table for the whole process that maps a name to a getter and a setter working on text,
 * so callers can read and change values without knowing their types. Register fills it, Get and
 * Set look names up, and RegisterInt and RegisterBool wrap a raw pointer, which must stay valid
 * for as long as its entry can be called. There is no lock here.
 */
#include "platform/core/state.h"

#include <charconv>
#include <map>

namespace sw::state {

namespace {
struct Entry {
    Getter get;
    Setter set;
};
std::map<std::string, Entry>& Table() {
    static std::map<std::string, Entry> t;
    return t;
}
}  // namespace

void Register(const std::string& name, Getter get, Setter set) {
    // Registering a name again replaces both functions, so an entry can be pointed at a new
    // object.
    Table()[name] = {std::move(get), std::move(set)};
}

std::optional<std::string> Get(const std::string& name) {
    auto it = Table().find(name);
    if (it == Table().end()) return std::nullopt;
    return it->second.get();
}

std::string Set(const std::string& name, const std::string& value) {
    auto it = Table().find(name);
    if (it == Table().end()) return "no game state named '" + name + "'";
    if (!it->second.set) return "game state '" + name + "' cannot be set";
    return it->second.set(value);
}

std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Table()) out.push_back(k);
    return out;
}

void RegisterInt(const std::string& name, int* value) {
    Register(
        name, [value] { return std::to_string(*value); },
        [value, name](const std::string& s) -> std::string {
            int v = 0;
            // The whole text has to be a number: "12x" stops at the x, so p falls short of the end
            // and the old value stays. Empty text fails too.
            auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            if (ec != std::errc() || p != s.data() + s.size())
                return "'" + s + "' is not an integer (for " + name + ")";
            *value = v;
            return {};
        });
}

void RegisterBool(const std::string& name, bool* value) {
    Register(
        name, [value] { return std::string(*value ? "true" : "false"); },
        [value, name](const std::string& s) -> std::string {
            if (s == "true" || s == "1")
                *value = true;
            else if (s == "false" || s == "0")
                *value = false;
            else
                return "'" + s + "' is not true or false (for " + name + ")";
            return {};
        });
}

}  // namespace sw::state
