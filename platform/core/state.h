// Named game state values that scenarios read and write (`expect state`, `set state`). The
// game registers each value once with a reader and a writer working on text.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sw::state {

using Getter = std::function<std::string()>;
// Returns an error text, or "" when the value was taken.
using Setter = std::function<std::string(const std::string&)>;

void Register(const std::string& name, Getter get, Setter set);
std::optional<std::string> Get(const std::string& name);
std::string Set(const std::string& name, const std::string& value);
std::vector<std::string> Names();

// Helpers for plain integers and booleans.
void RegisterInt(const std::string& name, int* value);
void RegisterBool(const std::string& name, bool* value);

}  // namespace sw::state
