/*
 * Drives the scene loader end to end against real files: tests write small JSON scenes, prefabs
 * and SVG pictures into a temporary directory, load them through `scenes`, and inspect the nodes
 * that appear in `World`. `LoadNow` acts at once and returns an error text, empty on success,
 * while `Load` and `LoadAsync` only queue work that `World::Step` carries out. The world, the
 * registered types, the asset root and the loader's hooks are global, so the fixture sets up the
 * first three before a test and clears two of the hooks after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"

using namespace sw;
namespace fs = std::filesystem;

namespace {

// Its registered fields cover numbers, text, a vector, references to a node and to a component, a
// list, a picture and bindings, so a single JSON object can exercise the conversion of all these
// kinds.
struct Holder : Behaviour {
    int count = 0;
    float speed = 1;
    std::string label;
    Vec3 where;
    Ref<Node> other;
    Ref<Holder> peer;
    std::vector<Ref<Node>> list;
    Sprite pic;
    std::vector<Binding> onPress;
    // Starts at -1 so that "OnCreate never ran" can be told from 0, "ran without a peer". It is
    // not registered as a field, so a scene file cannot set it.
    int awakeSawPeer = -1;
    void OnCreate() override { awakeSawPeer = peer ? 1 : 0; }
    // Adds instead of assigning, so a binding invoked twice would show up as a doubled count.
    void Hit(int n) { count += n; }
};

// Picks its picture by code as it is created, as a menu picks each patient's.
struct Picker : Behaviour {
    std::string pictureName;
    // Not registered, so only `OnCreate` can fill it; a non-null value proves that `pictureName`
    // had been set from the file before the hook ran.
    Sprite got;
    void OnCreate() override { got = LoadSprite(pictureName); }
};

class Scenes : public ::testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        Register<Holder>("Holder", [](auto& t) {
            t.Field("count", &Holder::count);
            t.Field("speed", &Holder::speed);
            t.Field("label", &Holder::label);
            t.Field("where", &Holder::where);
            t.Field("other", &Holder::other);
            t.Field("peer", &Holder::peer);
            t.Field("list", &Holder::list);
            t.Field("pic", &Holder::pic);
            t.Field("onPress", &Holder::onPress);
            t.Method("Hit", &Holder::Hit);
        });
        Register<Picker>("Picker", [](auto& t) { t.Field("pictureName", &Picker::pictureName); });
        // The process id keeps test programs that run at the same time out of each other's files.
        // The directory is removed before it is built because an earlier process with the same id
        // may have left one behind.
        root = fs::temp_directory_path() / ("sw-scenes-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (auto d : {"scenes", "prefabs", "art"}) fs::create_directories(root / d);
        // The picture that tests name as "dot". Its width of 40 is checked later to show that the
        // file was really read.
        Write("art/dot.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"></svg>)");
        assets::SetRoot(root.string());
    }
    void TearDown() override {
        // These hooks may capture a test's local variables by reference. Clearing them here keeps
        // a load in the next test from calling into variables that are gone.
        scenes::SetReadyHook(nullptr);
        scenes::SetPickedHook(nullptr);
        fs::remove_all(root);
    }
    // The directory of `rel` has to exist already, since a stream does not create it. The stream
    // is a temporary that closes at the end of the statement, so the file is complete before a
    // loader opens it.
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(root / rel) << text;
    }
    // Wraps an array of objects into a whole scene file. The file is called T each time, so a
    // second call within one test overwrites the first file and loads it under the same name.
    std::string Load(const std::string& objectsJson) {
        Write("scenes/T.json", "{\"objects\": " + objectsJson + "}");
        return scenes::LoadNow("T");
    }
    fs::path root;
};

}  // namespace

// A comes first in the file but refers to B and to B's child C, so its references can only be
// resolved once the whole tree has been built.
TEST_F(Scenes, BuildsTreeFieldsReferencesAndBindingsBeforeCreate) {
    auto e = Load(R"([
      {"name": "A", "position": [1, 2, 0], "components": [
         {"type": "Holder", "count": 3, "speed": 2, "label": "hi", "where": [1, 2, 3],
          "other": "B/C", "peer": "B", "list": ["A", "B/C"], "pic": "dot",
          "onPress": [{"target": "B", "method": "Hit", "arg": 4}]}]},
      {"name": "B", "active": false, "components": [{"type": "Holder"}],
       "children": [{"name": "C", "scale": 2}]}
    ])");
    ASSERT_EQ(e, "");
    auto* a = World::Get().FindAny("A")->Get<Holder>();
    // `FindAny` returns inactive nodes too: B is switched off in the file and is still found.
    auto* b = World::Get().FindAny("B")->Get<Holder>();
    EXPECT_EQ(a->count, 3);
    EXPECT_EQ(a->label, "hi");
    EXPECT_EQ(a->where, (Vec3{1, 2, 3}));
    EXPECT_EQ(a->other->name(), "C");
    EXPECT_EQ(a->peer.get(), b);
    EXPECT_EQ(a->awakeSawPeer, 1) << "references are resolved before the first OnCreate";
    ASSERT_EQ(a->list.size(), 2u);
    ASSERT_TRUE(a->pic);
    EXPECT_EQ(a->pic->width, 40);
    // A scale given as a single number applies to all three axes, so 2 becomes (2, 2, 2).
    EXPECT_EQ(World::Get().FindAny("B/C")->place().ownScale(), (Vec3{2, 2, 2}));
    EXPECT_FALSE(World::Get().FindAny("B")->onInTree());
    // The binding carries its argument from the file: `Hit(4)` on B's Holder takes its count from
    // 0 to 4, although B is inactive.
    InvokeBindings(a->onPress);
    EXPECT_EQ(b->count, 4);
    EXPECT_EQ(scenes::ActiveName(), "T");
}

// Runs faulty scenes one after another, each with a single mistake, and looks for a fragment of
// the error text. The object is named by its path from the root, so X below P is reported as
// 'P/X'.
TEST_F(Scenes, ValidationErrorsNameFileObjectAndField) {
    struct Case {
        const char* json;
        const char* want;
    };
    std::vector<Case> cases = {
        {R"([{"name": "X", "components": [{"type": "Nope"}]}])",
         "object 'X': unknown component type 'Nope'"},
        {R"([{"name": "X", "components": [{"type": "Holder", "nope": 1}]}])",
         "object 'X': component 'Holder' field 'nope': unknown field"},
        {R"([{"name": "X", "components": [{"type": "Holder", "count": "three"}]}])",
         "field 'count': expected integer, got a text"},
        {R"([{"name": "P", "children": [{"name": "X", "components": [{"type": "Holder", "other": "Q/R"}]}]}])",
         "object 'P/X': component 'Holder' field 'other': unresolved reference 'Q/R'"},
        {R"([{"name": "X", "components": [{"type": "Holder", "onPress": [{"target": "X", "method": "Fly"}]}]}])",
         "no component of 'X' has the operation 'Fly'"},
        {R"([{"name": "X", "colour": 1}])", "object 'X': unknown key 'colour'"},
        {R"([{"prefab": "Ghost"}])", "missing asset: prefab 'Ghost'"},
    };
    for (auto& c : cases) {
        auto e = Load(c.json);
        EXPECT_NE(e.find("T.json"), std::string::npos) << e;
        EXPECT_NE(e.find(c.want), std::string::npos) << "got: " << e << "\nwanted: " << c.want;
        EXPECT_EQ(World::Get().FindAny("X"), nullptr) << "a failed load leaves nothing behind";
    }
}

// A game loading its scene goes on without a picture (drawn as a placeholder) after one error
// line; the scene check refuses the file.
TEST_F(Scenes, AMissingPictureIsAPlaceholderInALoadAndAnErrorInTheCheck) {
    // The log is global and may already hold lines. Taking the count first limits `Since` to what
    // this load wrote, which allows the check for exactly one line.
    std::size_t from = logcfg::Count();
    ASSERT_EQ(Load(R"([{"name": "X", "components": [{"type": "Holder", "pic": "ghost"}]}])"), "");
    auto lines = logcfg::Since(from);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("missing asset: picture 'ghost'; drawn as a placeholder"),
              std::string::npos)
        << lines[0];
    auto* h = World::Get().FindAny("X")->Get<Holder>();
    // The reference is set even though no file was found: the placeholder keeps the name that was
    // asked for and has an empty path, which is how it can be told from a real picture.
    ASSERT_TRUE(h->pic);
    EXPECT_EQ(h->pic->name, "ghost");
    EXPECT_EQ(h->pic->path, "");
    // The file on disk is unchanged, so the difference in outcome comes from the entry point
    // alone: `LoadNow` returned an empty text and `Validate` returns an error.
    auto e = scenes::Validate("T");
    EXPECT_NE(e.find("T.json"), std::string::npos) << e;
    EXPECT_NE(e.find("missing asset: picture 'ghost'"), std::string::npos) << e;
}

// The pictures a scene starts on: those it names anywhere and those of the prefabs it names,
// through prefabs naming prefabs (one naming itself included), each once; a picture only an
// unnamed prefab holds is not among them.
TEST_F(Scenes, PicturesOfASceneComeFromItAndEveryPrefabItReaches) {
    const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"></svg>)";
    for (auto n : {"ring", "star", "deep", "far"}) Write(std::string("art/") + n + ".svg", svg);
    // Outer names itself and Inner names Outer back, so a walk that did not remember the prefabs
    // it had visited would never end. The keys are arbitrary on purpose: names are found by their
    // text, at whatever depth they stand.
    Write("prefabs/Outer.json", R"({"pic": "ring", "child": "Inner", "self": "Outer"})");
    Write("prefabs/Inner.json", R"({"list": ["star", "Outer", "dot", "Far"]})");
    Write("prefabs/Far.json", R"({"pic": "far"})");
    Write("prefabs/Lonely.json", R"({"pic": "deep"})");
    Write(
        "scenes/Pics.json",
        R"({"a": "dot", "b": ["dot", "Inner", "nothing", "Outer"], "c": {"d": "dot", "e": "ring"}})");
    // A multiset keeps duplicates, so a picture returned twice would fail the comparison. "dot" is
    // named four times, three in the scene and once in Inner, and may come back once. "far" is
    // reached through Inner and then Far, while "nothing" matches no asset and is passed over.
    std::multiset<std::string> got;
    for (const auto& s : scenes::PicturesOf("Pics")) got.insert(s->name);
    EXPECT_EQ(got, (std::multiset<std::string>{"dot", "far", "ring", "star"}));
}

// What a scene's code picks as it is created, which its file does not name, is handed on once
// the create hooks ran (to be made beside the first frame); what the file names is not, nor a
// picture asked for outside a load.
TEST_F(Scenes, PicturesPickedByCodeAsASceneLoadsAreHandedOn) {
    Write("art/star.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"></svg>)");
    int calls = 0;
    std::vector<std::string> picked;
    scenes::SetPickedHook([&](const std::vector<Sprite>& pictures) {
        ++calls;
        for (const Sprite& p : pictures) picked.push_back(p->name);
    });
    ASSERT_EQ(Load(R"([{"name": "A", "components": [{"type": "Holder", "pic": "dot"},
                                                     {"type": "Picker", "pictureName": "star"}]}])"),
              "");
    ASSERT_TRUE(World::Get().FindAny("A")->Get<Picker>()->got);
    // One call covers the whole load and carries only "star", which Picker asked for in
    // `OnCreate`. "dot" came in through a picture field of the file and is left out.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(picked, std::vector<std::string>{"star"});
    // The same request made outside a load still yields the picture but must not reach the hook,
    // so the count stays at 1.
    EXPECT_TRUE(LoadSprite("star"));
    EXPECT_EQ(calls, 1);
    // Warmed with the scene's own when it comes again.
    ASSERT_EQ(scenes::PickedBefore("T").size(), 1u);
    EXPECT_EQ(scenes::PickedBefore("T")[0]->name, "star");
    // Loads T again, this time without a Picker. The remembered picks are replaced by those of the
    // latest load, not added to, so the list ends up empty.
    ASSERT_EQ(Load(R"([{"name": "B", "components": [{"type": "Holder", "pic": "dot"}]}])"), "");
    EXPECT_EQ(calls, 1) << "nothing picked, nothing handed on";
    EXPECT_TRUE(scenes::PickedBefore("T").empty()) << "what it picked the last time";
}

// A load tells the prepare hook that its scene is entered now; a scene loaded beside the one
// on screen only has its pictures made ahead, and leaves those of the scene on screen alone.
TEST_F(Scenes, ASceneLoadedBesideIsPreparedNotEntered) {
    Write("scenes/First.json", R"({"objects": [{"name": "A"}]})");
    Write("scenes/Beside.json", R"({"objects": [{"name": "B"}]})");
    std::vector<std::pair<std::string, bool>> told;
    scenes::SetPrepareHook([&](const std::string& scene, bool now) { told.emplace_back(scene, now); });
    EXPECT_EQ(scenes::LoadNow("First"), "");
    EXPECT_EQ(scenes::LoadNow("Beside", scenes::LoadMode::Additive), "");
    // `TearDown` does not clear this hook, and the lambda refers to the local `told`, so it has to
    // be removed before the test returns.
    scenes::SetPrepareHook(nullptr);
    EXPECT_EQ(told, (std::vector<std::pair<std::string, bool>>{{"First", true}, {"Beside", false}}));
    // The additive load left First in place, so nodes of both scenes are present together.
    EXPECT_NE(World::Get().FindAny("A"), nullptr);
    EXPECT_NE(World::Get().FindAny("B"), nullptr);
}

TEST_F(Scenes, MalformedFilesAreRefusedNotCrashed) {
    // 100,000 nested arrays would exhaust the stack of a recursive reader without a limit; the
    // refusal has to come from the depth check.
    Write("scenes/Deep.json", std::string(100000, '[') + std::string(100000, ']'));
    EXPECT_NE(scenes::LoadNow("Deep").find("nesting deeper than 64"), std::string::npos);
    // The JSON is well formed and its object list is empty, so the 5 MiB of padding (5 << 20 =
    // 5,242,880 characters) is the only thing left to object to.
    Write("scenes/Big.json", "{\"objects\": [], \"pad\": \"" + std::string(5u << 20, 'x') + "\"}");
    EXPECT_NE(scenes::LoadNow("Big").find("larger than"), std::string::npos);
    Write("scenes/Broken.json", "{\"objects\": [");
    EXPECT_NE(scenes::LoadNow("Broken").find("not valid JSON"), std::string::npos);
    EXPECT_NE(scenes::LoadNow("Missing").find("unknown scene 'Missing'"), std::string::npos);
}

// An override key has the form "path:Type.field", with the path counted from the instance's root.
// An empty path, as in ":Holder.count", means the root itself, and the type "Node" reaches
// properties of the node instead of a component. Name and position of the root are given beside
// "prefab", not inside "set".
TEST_F(Scenes, PrefabInstancesTakeOverrides) {
    Write("prefabs/Panel.json", R"({"name": "Panel", "components": [{"type": "Holder", "count": 1}],
        "children": [{"name": "Inner", "components": [{"type": "Holder", "label": "in"}]}]})");
    auto e = Load(R"([{"prefab": "Panel", "name": "Settings", "position": [3, 0, 0],
        "set": {":Holder.count": 9, "Inner:Holder.label": "changed", "Inner:Node.active": false}}])");
    ASSERT_EQ(e, "");
    Node* s = World::Get().FindAny("Settings");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Get<Holder>()->count, 9);
    EXPECT_EQ(s->place().position().x, 3);
    Node* inner = World::Get().FindAny("Settings/Inner");
    EXPECT_EQ(inner->Get<Holder>()->label, "changed");
    EXPECT_FALSE(inner->on());
}

// Override paths use the names written in the prefab. If the rename of "cut" took effect first,
// "cut:Holder.count" would no longer find its child. References elsewhere in the scene see the
// finished names, which is why X can point at "Cut3/cut-3".
TEST_F(Scenes, PrefabChildrenAreRenamedAfterTheirOtherOverrides) {
    Write("prefabs/Pair.json", R"({"name": "Pair", "children": [
        {"name": "cut", "components": [{"type": "Holder", "count": 1}]}, {"name": "dust"}]})");
    auto e = Load(R"([{"prefab": "Pair", "name": "Cut3",
        "set": {"cut:Node.name": "cut-3", "cut:Holder.count": 3, "dust:Node.name": "dust-3"}},
        {"prefab": "Pair", "name": "Cut4", "set": {"cut:Node.name": "cut-4"}},
        {"name": "X", "components": [{"type": "Holder", "other": "Cut3/cut-3"}]}])");
    ASSERT_EQ(e, "");
    Node* cut3 = World::Get().FindAny("Cut3/cut-3");
    ASSERT_NE(cut3, nullptr);
    EXPECT_EQ(cut3->Get<Holder>()->count, 3);
    EXPECT_NE(World::Get().FindAny("Cut3/dust-3"), nullptr);
    EXPECT_NE(World::Get().FindAny("Cut4/cut-4"), nullptr);
    EXPECT_NE(World::Get().FindAny("Cut4/dust"), nullptr) << "a child not renamed keeps its name";
    EXPECT_EQ(World::Get().FindAny("X")->Get<Holder>()->other.get(), cut3);
    // Three renames that must be refused: a name containing the path separator, a value that is
    // not a text, and a rename of the instance's root through "set".
    for (const char* bad :
         {R"("cut:Node.name": "a/b")", R"("cut:Node.name": 5)", R"(":Node.name": "root")"}) {
        e = Load(std::string(R"([{"prefab": "Pair", "set": {)") + bad + "}}]");
        EXPECT_NE(e.find("override"), std::string::npos) << bad << ": " << e;
    }
}

TEST_F(Scenes, SingleLoadReplacesAdditiveAddsAndSurvivorsStay) {
    Write("scenes/One.json", R"({"objects": [{"name": "one"}]})");
    Write("scenes/Two.json", R"({"objects": [{"name": "two"}]})");
    // The position in this list is the scene's index: One is 0 and Two is 1, so `Load(1)` below
    // means Two.
    scenes::SetBuildList({"One", "Two"});
    ASSERT_EQ(scenes::LoadNow("One"), "");
    World::Get().KeepAcrossScenes(World::Get().FindAny("one"));
    ASSERT_TRUE(scenes::Load(1));
    EXPECT_EQ(scenes::ActiveName(), "One") << "a load takes effect at the end of the frame";
    World::Get().Step(1.0 / 60);
    EXPECT_EQ(scenes::ActiveName(), "Two");
    EXPECT_EQ(scenes::ActiveIndex(), 1);
    EXPECT_NE(World::Get().FindAny("one"), nullptr) << "marked to survive scene loads";
    // The background load needs two steps here: the first leaves it pending and the second
    // completes it.
    auto op = scenes::LoadAsync("One", scenes::LoadMode::Additive);
    EXPECT_FALSE(op->isDone);
    World::Get().Step(1.0 / 60);
    EXPECT_FALSE(op->isDone) << "a background load takes at least one frame";
    World::Get().Step(1.0 / 60);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(op->progress, 1);
    // Two and the added One are counted. An additive load does not change the active scene, so Two
    // stays active.
    EXPECT_EQ(scenes::LoadedCount(), 2);
    EXPECT_EQ(scenes::ActiveName(), "Two");
    // A scene name that cannot be found is refused at the call, without waiting for a frame.
    EXPECT_FALSE(scenes::Load("Nowhere"));
}

// A load waits, frame by frame, until what was prepared for it is ready (never longer than
// kMostFramesWaited frames); loads asked for one after another still happen in that order.
TEST_F(Scenes, ALoadWaitsUntilItsSceneIsReady) {
    Write("scenes/One.json", R"({"objects": [{"name": "one"}]})");
    Write("scenes/Two.json", R"({"objects": [{"name": "two"}]})");
    Write("scenes/Three.json", R"({"objects": [{"name": "three"}]})");
    scenes::SetBuildList({"One", "Two", "Three"});
    ASSERT_EQ(scenes::LoadNow("One"), "");
    bool ready = false;
    int asked = 0;
    // Counts how often it is asked, so that the end of the test can show that the hook was
    // consulted at all.
    scenes::SetReadyHook([&] {
        ++asked;
        return ready;
    });
    ASSERT_TRUE(scenes::Load("Two"));
    // Queued behind Two. It must not overtake it: if Three were added first, the single load of
    // Two would then remove it again.
    auto op = scenes::LoadAsync("Three", scenes::LoadMode::Additive);
    for (int f = 0; f < 3; ++f) {
        World::Get().Step(1.0 / 60);
        EXPECT_EQ(scenes::ActiveName(), "One") << "frame " << f;
    }
    EXPECT_FALSE(op->isDone);
    ready = true;
    World::Get().Step(1.0 / 60);
    // Both in the frame that found them ready, in the order asked: Three is added to Two.
    EXPECT_EQ(scenes::ActiveName(), "Two");
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(scenes::LoadedCount(), 2);

    // Never ready: the load goes ahead all the same, late.
    scenes::SetReadyHook([] { return false; });
    ASSERT_TRUE(scenes::Load("One"));
    int frames = 0;
    // The bound of 1000 keeps the test from hanging should the load never happen; it has to stay
    // above `kMostFramesWaited`.
    while (scenes::ActiveName() != "One" && frames < 1000) {
        World::Get().Step(1.0 / 60);
        ++frames;
    }
    // The load is held back for `kMostFramesWaited` frames and carried out in the one after, hence
    // the extra 1.
    EXPECT_EQ(frames, scenes::kMostFramesWaited + 1);
    // With no hook there is nothing to wait for, so the next load takes effect in the very next
    // frame.
    scenes::SetReadyHook(nullptr);
    ASSERT_TRUE(scenes::Load("Two"));
    World::Get().Step(1.0 / 60);
    EXPECT_EQ(scenes::ActiveName(), "Two");
    EXPECT_GT(asked, 0);
}

// T holds one reference into its own subtree and one to a node beside it, because a copy has to
// treat the two differently.
TEST_F(Scenes, InstantiateCopiesFieldsAndMapsInnerReferences) {
    auto e = Load(
        R"([{"name": "T", "components": [{"type": "Holder", "count": 5, "other": "T/Kid", "peer": "Outside"}],
                       "children": [{"name": "Kid"}]},
                      {"name": "Outside", "components": [{"type": "Holder"}]}])");
    ASSERT_EQ(e, "");
    Node* t = World::Get().FindAny("T");
    Node* copy = World::Get().Clone(*t, {5, 0, 0}, {}, nullptr);
    auto* h = copy->Get<Holder>();
    EXPECT_EQ(h->count, 5);
    // Compares the parent and not the name: the original and the copied child are both called
    // "Kid", so a name check would pass even if the reference still led to the original.
    EXPECT_EQ(h->other->parent(), copy) << "a reference inside the tree points into the copy";
    EXPECT_EQ(h->peer->node().name(), "Outside") << "references outside stay";
    EXPECT_EQ(copy->place().position().x, 5);
}
