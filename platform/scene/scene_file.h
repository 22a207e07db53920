// Scene files: JSON under assets/scenes/, prefabs under assets/prefabs/.
//
//   {"objects": [ OBJECT, ... ]}
//   OBJECT = {"name": "Door", "tag": "", "active": true,
//             "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z] or
//             s, "components": [{"type": "Animator", "enabled": true, FIELD: VALUE, ...}],
//             "children": [OBJECT, ...]}
//   A prefab instance: {"prefab": "SettingPanel", "name": ..., "active": ..., "position": ...,
//             "set": {"Child/Path:Type.field": VALUE, ":Type.field": VALUE}, "children": [...]}
//   where ":Type.field" addresses the instance root. Reference fields take a path from the
//   scene root; pictures, clips and animation clips take an asset name.
//
// Loading validates everything and reports the first problem as
//   "FILE: object 'PATH': component 'TYPE' field 'FIELD': REASON".
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sw {

class Node;

namespace scenefile {

constexpr std::size_t kMaxFileBytes = 4u << 20;
constexpr int kMaxDepth = 64;

// Reads a JSON file, refusing files over kMaxFileBytes and nesting deeper than kMaxDepth
// (checked before parsing: deep input would overflow the stack). Returns an error or "".
std::string ReadJson(const std::string& path, nlohmann::json& out);
// The same check on text already in memory.
std::string ParseJson(const std::string& text, nlohmann::json& out);

// Builds the objects of a scene file into scene `handle` without running any hook. On
// success `roots` holds the new root objects; on failure nothing is left behind.
std::string Build(const std::string& path, int handle, std::vector<Node*>& roots);

}  // namespace scenefile
}  // namespace sw
