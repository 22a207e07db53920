// Input that must not abort the game or leave anything behind: the shared JSON guard, and the
// scene builder on wrong types, numbers out of range, and loads that fail half way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/core/assets.h"
#include "platform/core/json_guard.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"

using namespace sw;
namespace fs = std::filesystem;

namespace {

// Has fields of several kinds, so that the cases below can reach the separate checks for integers,
// floats, vectors, colours and bindings.
struct Meter : Behaviour {
    int count = 0;
    long big = 0;
    float level = 0;
    double precise = 0;
    Vec3 where;
    Color tint;
    std::vector<Binding> onPress;
    // Does nothing; it is registered so that an onPress binding has an operation with an integer
    // argument to name.
    void Hit(int) {}
};

// A part whose construction fails, as a component with a broken resource might.
struct Bomb : Behaviour {
    // Goes off when a scene's component is constructed, thus in the middle of building the tree.
    Bomb() { throw std::runtime_error("the bomb went off"); }
};

class LoaderFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        Register<Meter>("Meter", [](auto& t) {
            t.Field("count", &Meter::count);
            t.Field("big", &Meter::big);
            t.Field("level", &Meter::level);
            t.Field("precise", &Meter::precise);
            t.Field("where", &Meter::where);
            t.Field("tint", &Meter::tint);
            t.Field("onPress", &Meter::onPress);
            t.Method("Hit", &Meter::Hit);
        });
        Register<Bomb>("Bomb");
        // The process id keeps test programs running side by side out of each other's folder.
        // Removing the folder first drops files left under the same id.
        root = fs::temp_directory_path() / ("sw-faults-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (auto d : {"scenes", "prefabs"}) fs::create_directories(root / d);
        assets::SetRoot(root.string());
    }
    void TearDown() override { fs::remove_all(root); }
    // Replaces any earlier text, so a test can reuse one file name for many cases. The folder has
    // to exist, which SetUp sees to.
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(root / rel) << text;
    }
    fs::path root;
};

}  // namespace

TEST(JsonGuard, EveryKindOfBadInputIsAnErrorTextNeverAThrow) {
    struct Case {
        std::string text;
        // Bytes come first, then depth: {10, 64} allows 10 bytes and 64 levels. Empty braces keep
        // the defaults, which the cases show to be 4 MB and 64 levels.
        JsonLimits limits;
        const char* want;  // "" for good input
    };
    std::vector<Case> cases = {
        {"[1, 2]", {}, ""},
        {"1e400", {}, "not valid JSON"},
        {R"({"a": [-1e400]})", {}, "not valid JSON"},
        {"{\"a\": ", {}, "not valid JSON"},
        {"", {}, "not valid JSON"},
        {"\"\xff\"", {}, "not valid JSON"},
        {"[1] [2]", {}, "not valid JSON"},
        {std::string(70, '[') + std::string(70, ']'), {}, "nesting deeper than 64 levels (line 1)"},
        {"[\n[[]]]", {100, 2}, "nesting deeper than 2 levels (line 2)"},
        {R"(["[[[[", "{{{{"])", {100, 1}, ""},  // brackets inside texts do not nest
        {std::string(11, ' ') + "1", {10, 64}, "larger than 10 bytes"},
        {"[" + std::string(5u << 20, ' ') + "]", {}, "larger than 4 MB"},
    };
    for (auto& c : cases) {
        // Starts with a known value, so the test can see that good input replaces it and that bad
        // input leaves it alone.
        nlohmann::json out = "untouched";
        std::string e;
        EXPECT_NO_THROW(e = ParseJson(c.text, out, c.limits)) << c.text.substr(0, 40);
        if (*c.want == '\0') {
            EXPECT_EQ(e, "") << c.text;
            EXPECT_NE(out, "untouched");
        } else {
            EXPECT_NE(e.find(c.want), std::string::npos) << "got: " << e << "\nwanted: " << c.want;
            EXPECT_EQ(out, "untouched") << "nothing is half read";
        }
    }
    nlohmann::json out;
    EXPECT_EQ(ReadJson("/nonexistent/file.json", out), "cannot open the file");
}

TEST_F(LoaderFaults, WrongTypesAndRangesAreValidationErrorsNamingTheFile) {
    Write("prefabs/Huge.json", R"({"name": "Huge", "position": [1e400, 0, 0]})");
    Write("prefabs/Dot.json", R"({"name": "Dot"})");
    struct Case {
        // Just the list; the loop wraps it into a whole scene file. Where "name" is not a text,
        // the error falls back to the prefab's name, as in 'Dot', or to '?' if there is no prefab.
        std::string objects;
        const char* want;
    };
    // 1e400 already fails in the parser, while 1e39 is a fine double and is refused only when it
    // must fit a float, whose largest value is about 3.4e38. 5000000000 is more than a 32-bit int
    // holds (2147483647), and 18446744073709551615 is 2^64 - 1, too large even for a signed 64-bit
    // integer.
    std::vector<Case> cases = {
        {R"([{"name": 5, "colour": 1}])", "object '?': unknown key 'colour'"},
        {R"([{"prefab": "Dot", "name": 5, "colour": 1}])", "object 'Dot': unknown key 'colour'"},
        {R"([{"name": "X", "position": [1e400, 0, 0]}])", "T.json: not valid JSON"},
        {R"([{"prefab": "Huge"}])", "Huge.json: not valid JSON"},
        {R"([{"name": "X", "position": [1e39, 0, 0]}])",
         "object 'X': field 'position': element 0: number out of range"},
        {R"([{"name": "X", "scale": -1e39}])", "object 'X': field 'scale': number out of range"},
        {R"([{"name": "X", "rotation": [0, "a", 0]}])", "field 'rotation': expected [x, y, z]"},
        {R"([{"name": "X", "components": [{"type": "Meter", "where": [0, 1e39]}]}])",
         "field 'where': element 1: number out of range"},
        {R"([{"name": "X", "components": [{"type": "Meter", "tint": [1, 1, 1e39]}]}])",
         "field 'tint': element 2: number out of range"},
        {R"([{"name": "X", "components": [{"type": "Meter", "level": 1e39}]}])",
         "field 'level': number out of range"},
        {R"([{"name": "X", "components": [{"type": "Meter", "count": 5000000000}]}])",
         "field 'count': integer out of range"},
        {R"([{"name": "X", "components": [{"type": "Meter", "count": 18446744073709551615}]}])",
         "field 'count': integer out of range"},
        {R"([{"name": "X", "components": [{"type": "Meter", "big": 18446744073709551615}]}])",
         "field 'big': integer out of range"},
        {R"([{"name": "X", "components": [{"type": "Meter", "count": 1.5}]}])",
         "field 'count': expected integer, got a number"},
        {R"([{"name": "X", "components": [{"type": "Meter", "onPress": [{"target": "X", "method": "Hit", "arg": 1e39}]}]}])",
         "field 'onPress': element 0: number out of range"},
        {R"([{"name": "X", "components": [{"type": "Meter", "onPress": [{"target": "X", "method": "Hit", "arg": 9000000000}]}]}])",
         "field 'onPress': element 0: integer out of range"},
        {R"([{"name": "X", "components": [{"type": 7}]}])", "a component needs a \"type\""},
        {R"([{"name": "X", "tag": ["a"]}])", "field 'tag': expected a text"},
        {R"([{"name": "X", "children": {"name": "Y"}}])", "\"children\" must be a list"},
        {R"([{"prefab": "Dot", "set": [1]}])", "\"set\" must be an object"},
        {R"([{"prefab": "Dot", "set": {"nocolon": 1}}])", "must look like"},
    };
    for (auto& c : cases) {
        // Written anew for each case, so the same scene name loads different text every time.
        Write("scenes/T.json", "{\"objects\": " + c.objects + "}");
        std::string e;
        ASSERT_NO_THROW(e = scenes::LoadNow("T")) << c.objects;
        EXPECT_NE(e.find(c.want), std::string::npos) << "got: " << e << "\nwanted: " << c.want;
        // SetUp began with an empty world and no case loads, so anything counted here would be
        // left from a failed load.
        EXPECT_EQ(World::Get().ObjectCount(), 0u) << c.objects;
        EXPECT_EQ(scenes::LoadedCount(), 0) << c.objects;
    }
    // One bad number makes the whole list invalid, even though the entry before it is well formed.
    Write("scenes/build.json", R"({"scenes": ["T", 1e400]})");
    std::string e = scenes::LoadBuildList();
    EXPECT_NE(e.find("build.json: not valid JSON"), std::string::npos) << e;
}

TEST_F(LoaderFaults, AFailedLoadLeavesTheWorldAsItWasAndRetriesAddNothing) {
    Write("scenes/Good.json",
          R"({"objects": [{"name": "Kept", "children": [{"name": "Child"}]}]})");
    // Fuse stands before the part that throws, so a leftover Fuse would show a prefab that was
    // only half taken back.
    Write("prefabs/Armed.json", R"({"name": "Armed", "children": [{"name": "Fuse"},
        {"name": "Case", "components": [{"type": "Bomb"}]}]})");
    // The failure sits two levels down, inside a prefab below Holder, with A and B ahead of it and
    // Late after it. Both finished and unfinished parts of the tree have to go.
    Write("scenes/Menu.json", R"({"objects": [{"name": "A", "children": [{"name": "B"}]},
        {"name": "Holder", "children": [{"prefab": "Armed"}]}, {"name": "Late"}]})");
    ASSERT_EQ(scenes::LoadNow("Good"), "");
    // Kept as a pointer, so that the loop can tell the same object from one built again under the
    // same name.
    Node* kept = World::Get().FindAny("Kept");
    std::size_t objects = World::Get().ObjectCount();
    // Repeated because a small leftover from each failure would add up in the object count.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::string e;
        ASSERT_NO_THROW(e = scenes::LoadNow("Menu"));
        // The error names the scene file as well as the text of the exception thrown by the
        // component.
        EXPECT_NE(e.find("Menu.json: "), std::string::npos) << e;
        EXPECT_NE(e.find("the bomb went off"), std::string::npos) << e;
        EXPECT_EQ(World::Get().ObjectCount(), objects) << "attempt " << attempt;
        EXPECT_EQ(World::Get().FindAny("A"), nullptr);
        EXPECT_EQ(World::Get().FindAny("Fuse"), nullptr);
        EXPECT_EQ(scenes::LoadedCount(), 1);
        EXPECT_EQ(scenes::ActiveName(), "Good");
        EXPECT_EQ(World::Get().FindAny("Kept"), kept);
        EXPECT_EQ(kept->childCount(), 1);
    }
    // The same through a load at the end of a frame, as the game asks for it.
    ASSERT_TRUE(scenes::Load("Menu"));
    // Load only takes the request and returned true for it; the building, and so the failure,
    // happens within this step.
    World::Get().Step(1.0 / 60);
    EXPECT_EQ(World::Get().ObjectCount(), objects);
    EXPECT_EQ(scenes::ActiveName(), "Good");
}

TEST_F(LoaderFaults, EachPrefabFileIsReadOncePerLoadAndInstancesAreCapped) {
    Write("prefabs/Dot.json", R"({"name": "Dot", "children": [{"name": "In"}]})");
    Write("prefabs/Pair.json",
          R"({"name": "Pair", "children": [{"prefab": "Dot"}, {"prefab": "Dot"}]})");
    Write(
        "scenes/T.json",
        R"({"objects": [{"prefab": "Dot"}, {"prefab": "Pair"}, {"prefab": "Pair"}, {"prefab": "Dot"}]})");
    std::vector<Node*> roots;
    scenefile::BuildStats stats;
    ASSERT_EQ(scenefile::Build(*assets::Find(AssetKind::Scene, "T"), World::Get().NewScene("T", -1),
                               roots, false, &stats),
              "");
    // The scene lists four prefabs, and each of the two Pairs brings two Dots more: 4 + 2 * 2 = 8.
    EXPECT_EQ(stats.instances, 8);
    // A Dot is 2 objects and a Pair is 1 + 2 * 2 = 5, so 2 + 5 + 5 + 2 = 14.
    EXPECT_EQ(stats.objects, 14);
    // Dot.json is used six times and Pair.json twice, yet each is read once.
    EXPECT_EQ(stats.prefabFilesRead, 2);

    // Builds a scene text with the same entry n times, putting a comma before each entry but the
    // first.
    auto many = [](const std::string& entry, int n) {
        std::string s = "{\"objects\": [";
        for (int i = 0; i < n; ++i) s += (i ? "," : "") + entry;
        return s + "]}";
    };
    // One more than allowed, so the load fails right at the limit.
    Write("scenes/Many.json", many(R"({"prefab": "Dot"})", scenefile::kMaxInstances + 1));
    // Drops the scene built directly above, whose objects would otherwise spoil the check for an
    // empty world.
    World::Reset();
    std::string e = scenes::LoadNow("Many");
    EXPECT_NE(e.find("more than " + std::to_string(scenefile::kMaxInstances) + " prefab instances"),
              std::string::npos)
        << e.substr(0, 300);
    EXPECT_EQ(World::Get().ObjectCount(), 0u);
    // The first 13 characters of the generated text are {"objects": [ and are cut off. What stays
    // is the 1000 entries and the closing "]}", which ends the children list and Crowd itself.
    Write("prefabs/Crowd.json", "{\"name\": \"Crowd\", \"children\": [" +
                                    many(R"({"name": "p"})", 1000).substr(13, std::string::npos));
    // Each Crowd is 1001 objects, its root included. Division rounds down, so the extra copy takes
    // the total past kMaxObjects, while the number of prefabs stays low enough for the object
    // limit to be the one reported.
    Write("scenes/Crowds.json", many(R"({"prefab": "Crowd"})", scenefile::kMaxObjects / 1000 + 1));
    e = scenes::LoadNow("Crowds");
    EXPECT_NE(e.find("more than " + std::to_string(scenefile::kMaxObjects) + " objects"),
              std::string::npos)
        << e.substr(0, 300);
    EXPECT_EQ(World::Get().ObjectCount(), 0u);
}
