// A scene file written with the engine's old words is refused, naming the word to write instead,
// wherever the old word stands: a component's type, a field, a prefab override, a binding.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/app/modules.h"
#include "platform/core/assets.h"
#include "platform/core/world.h"
#include "platform/reflect/old_words.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

// Writes small scene files into a folder of its own and loads them by name. The process id in the
// folder's name keeps test processes running side by side apart, and what an earlier run left
// under the same name is removed first.
class OldWords : public ::testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        app::modules::RegisterTypes();
        root = fs::temp_directory_path() / ("sw-old-words-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (auto d : {"scenes", "prefabs"}) fs::create_directories(root / d);
        // The prefab that the override case refers to; its stream closes at the end of the
        // statement, before any load.
        std::ofstream(root / "prefabs/P.json")
            << R"({"name": "P", "components": [{"type": "Rect"}, {"type": "Group"}]})";
        assets::SetRoot(root.string());
    }
    void TearDown() override { fs::remove_all(root); }
    // Overwrites the one scene T with the given object array and returns the loader's message,
    // which is empty when the scene loaded.
    std::string Load(const std::string& objects) {
        std::ofstream(root / "scenes/T.json") << "{\"objects\": " + objects + "}";
        return scenes::LoadNow("T");
    }
    fs::path root;
};

// The engine type that holds a field of this (new) name.
std::string HolderOf(std::string_view field) {
    // Gives the first listed type that has the field, or an empty string if none does. When a
    // renamed field belongs to a type not listed here, add the type, or the test below stops at
    // its ASSERT.
    for (const char* t : {"Rect", "Image", "Group", "Canvas", "SoundSource", "Particles", "Camera"})
        if (auto* info = registry::Find(t); info && info->FindField(field)) return t;
    return {};
}

TEST_F(OldWords, EachIsRefusedWithItsNewWordWhereverItStands) {
    for (const auto& w : registry::OldWords()) {
        const std::string old(w.old), now(w.now);
        const std::string said = "'" + old + "' is now '" + now + "'";
        SCOPED_TRACE(old);
        // The table does not separate types from fields: a new word that is a registered type is
        // tried as a component type, a prefab override and a binding's component, any other as a
        // field.
        if (registry::Find(now)) {  // a component type
            EXPECT_NE(Load(R"([{"name": "X", "components": [{"type": ")" + old + R"("}]}])")
                          .find("object 'X': component type " + said),
                      std::string::npos);
            // The same .alpha is used for each old type word, and the message has to be about the
            // word itself, whether or not the prefab has such a component or field.
            EXPECT_NE(Load(R"([{"prefab": "P", "set": {":)" + old + R"(.alpha": 1}}])")
                          .find(":" + old + ".alpha': " + said),
                      std::string::npos);
            EXPECT_NE(Load(R"([{"name": "X", "components": [{"type": "Button", "onClick": [)"
                           R"({"target": "X", "method": "Play", "component": ")" +
                           old + R"("}]}]}])")
                          .find(said),
                      std::string::npos);
            continue;
        }
        // The old field word is written on a type that really has the new one, so the message can
        // name both the component and the field.
        const std::string type = HolderOf(now);
        ASSERT_FALSE(type.empty()) << "no engine type has the field '" << now << "'";
        EXPECT_NE(Load(R"([{"name": "X", "components": [{"type": ")" + type + R"(", ")" + old +
                       R"(": 1}]}])")
                      .find("object 'X': component '" + type + "' field '" + old + "': " + said),
                  std::string::npos);
    }
}

TEST_F(OldWords, NewWordsLoadAndOthersStayUnknown) {
    EXPECT_EQ(Load(R"([{"name": "X", "components": [{"type": "Rect", "size": [10, 20]},)"
                   R"({"type": "Group", "takesPointer": false}]}])"),
              "");
    // A word that merely resembles a known field gets the plain unknown-field message, with no
    // replacement offered.
    EXPECT_NE(Load(R"([{"name": "X", "components": [{"type": "Rect", "sizes": [1, 2]}]}])")
                  .find("field 'sizes': unknown field"),
              std::string::npos);
    // A word already in its new form has no rename message.
    EXPECT_TRUE(registry::RenamedMessage("size").empty());
}

}  // namespace
}  // namespace sw
