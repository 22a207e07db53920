// Scene files: JSON under assets/scenes/, prefabs under assets/prefabs/ (one object each).
//
//   {"objects": [ OBJECT, ... ]}
//   OBJECT = {"name": "Door", "tag": "", "active": true,
//             "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z] or
//             s, "components": [{"type": "Animator", "enabled": true, FIELD: VALUE, ...}],
//             "children": [OBJECT, ...]}
//   A prefab instance, wherever an OBJECT may stand (at a scene root, as a child, inside another
//   prefab), as often as wanted:
//             {"prefab": "surgery/Help", "name": "Guide", "active": ..., "position": ...,
//              "set": {"Child/Path:Type.field": VALUE, ":Type.field": VALUE,
//                      "Child/Path:Node.active": false, ":Type.enabled": false},
//              "children": [OBJECT, ...]}
//   "name" renames the instance's root (default: the prefab's own root name). A "set" key is a
//   path below the instance root (empty for the root itself), a component type and a field;
//   the value replaces the prefab's value as a whole (a list gets exactly the entries given).
//   "Child/Path:Node.name" renames a child (a cut's "cut" becomes "cut-3"); renames apply after
//   the instance's other overrides. The prefab's own references (and those of prefabs inside
//   it) still reach the child by its old name; the placing file uses the new one.
//
// References (fields holding an object or component, binding targets, {"object": PATH}
// arguments) are paths of object names, read in the file they are written in:
//   - in a scene file, from the scene root: "Canvas/Tools/Tool-0";
//   - in a prefab file, from that instance's root, without the root's own name:
//     "Monitor/BpPanel" is the child Monitor's child BpPanel, and "." is the root itself. Each
//     instance resolves to its own objects, whatever it is called and wherever it stands;
//   - "/Canvas/Tools" (a leading slash) is from the scene root in either kind of file, for a
//     prefab that points at an object of the scene around it.
// A value in "set", and the "children" added to an instance, are written in the placing file,
// so their paths are read there: in a scene from the scene root ("Canvas/Guide/Panel-3"), in a
// prefab from that prefab's root. Pictures, clips and animation clips take an asset name.
//
// Loading validates everything and reports the first problem as
//   "FILE: object 'PATH': component 'TYPE' field 'FIELD': REASON"
// where PATH uses the names as placed and FIELD names a list's entry ("panels[3]") when the
// fault is in one; inside a prefab FILE reads
//   "SCENE: prefab 'NAME' at 'INSTANCE PATH' (PREFAB FILE)".
// A load that fails leaves nothing behind.
#pragma once
#include <string>
#include <vector>

namespace sw {

class Node;

namespace scenefile {

// Most objects and prefab instances one load builds (prefabs multiply what a file holds).
constexpr int kMaxObjects = 65536;
constexpr int kMaxInstances = 4096;

// What one load did, for tests and tools.
struct BuildStats {
    int objects = 0;
    int instances = 0;
    int prefabFilesRead = 0;  // each prefab file is parsed once per load
};

// Builds the objects of a scene file into scene `handle` without running any hook. On
// success `roots` holds the new root objects; on failure nothing is left behind.
// With `placeholders`, a missing or unreadable picture or sound is one error line and a
// placeholder (a game's load); without, it is the error (checks).
std::string Build(const std::string& path, int handle, std::vector<Node*>& roots,
                  bool placeholders = false, BuildStats* stats = nullptr);

}  // namespace scenefile
}  // namespace sw
