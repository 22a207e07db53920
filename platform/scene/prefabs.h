// Objects made at run time from a prefab file, for code that needs a template it does not
// hold in the scene (the framework's singleton templates, pieces a mini-game hands out).
//
//   Node* coin = sw::prefabs::Create("minigames/Coin", tray);
//
// The prefab is read exactly as when a scene places it (see platform/scene/scene_file.h):
// references inside it resolve within the new object, "/PATH" from the roots of the scene it
// joins.
#pragma once
#include <string>

namespace sw {

class Node;

namespace prefabs {

// True when assets/prefabs/NAME.json exists (NAME may hold folders: "Singleton/Jukebox").
bool Exists(const std::string& name);

// Builds assets/prefabs/NAME.json as a new object under parent (nullptr: a root of the active
// scene) and places it: its hooks run as for any new object. On any error nothing is made,
// one error line is written, *error (when given) holds the text, and the result is nullptr.
Node* Create(const std::string& name, Node* parent = nullptr, std::string* error = nullptr);

}  // namespace prefabs
}  // namespace sw
