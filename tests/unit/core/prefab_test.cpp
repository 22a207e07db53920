// Prefab instances: references inside a prefab point into the instance they belong to, however
// it is named, wherever it stands and however often it is placed; overrides replace values
// safely; errors name the instance as placed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"
#include "platform/scene/prefabs.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"

using namespace sw;
namespace fs = std::filesystem;

namespace {

// The component under test: SetUp registers six of its fields for JSON to fill, while hit and
// sawSelf stay unregistered because they record results, hit from a binding call and sawSelf from
// OnCreate.
struct Gadget : Behaviour {
    int count = 0;
    Ref<Node> self, needle, outside;
    std::vector<Ref<Node>> list;
    std::vector<Binding> onPress;
    Node* hit = nullptr;
    bool sawSelf = false;  // in OnCreate
    void Hit(Node* n) { hit = n; }
    // Compares the resolved reference with this object's own address, so sawSelf becomes true only
    // if "self" was already resolved, and to this very instance, when OnCreate ran.
    void OnCreate() override { sawSelf = self.get() == &node(); }
};

class Prefabs : public ::testing::Test {
  protected:
    // The world is emptied first, then Gadget is registered, then the asset roots are set; the
    // tests load scenes only after all three. A fatal failure here makes gtest skip the test body.
    void SetUp() override {
        World::Reset();
        Register<Gadget>("Gadget", [](auto& t) {
            t.Field("count", &Gadget::count);
            t.Field("self", &Gadget::self);
            t.Field("needle", &Gadget::needle);
            t.Field("outside", &Gadget::outside);
            t.Field("list", &Gadget::list);
            t.Field("onPress", &Gadget::onPress);
            t.Method("Hit", &Gadget::Hit);
        });
        const char* data = std::getenv("SW_TEST_DATA");
        ASSERT_NE(data, nullptr) << "SW_TEST_DATA must name the tests folder";
        // The process id keeps test processes that run side by side out of each other's folder,
        // and the remove_all clears what an earlier process with the same id may have left.
        tmp = fs::temp_directory_path() / ("sw-prefabs-" + std::to_string(::getpid()));
        fs::remove_all(tmp);
        for (auto d : {"scenes", "prefabs"}) fs::create_directories(tmp / d);
        // Two roots are in use at once: the fixtures supply prefabs such as Gauge and Board, and
        // tmp holds what a test writes, so a written prefab can place a fixture one.
        assets::SetRoot(std::string(data) + "/fixtures/prefabs");
        assets::AddRoot(tmp.string());
    }
    void TearDown() override { fs::remove_all(tmp); }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // load follows. The stream creates no folders; rel has to start with scenes/ or prefabs/,
    // which SetUp made.
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(tmp / rel) << text;
    }
    // Wraps the array as scene E and loads it, returning the error text, which is empty on
    // success. Each call overwrites E.json, so a loop of cases can reuse it; that file name is
    // also the "E.json" the error tests look for.
    std::string LoadObjects(const std::string& objectsJson) {
        Write("scenes/E.json", "{\"objects\": " + objectsJson + "}");
        return scenes::LoadNow("E");
    }
    // Records a failure and still returns null, since gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    static Node* At(const std::string& path) {
        Node* n = World::Get().FindAny(path);
        EXPECT_NE(n, nullptr) << "no object " << path;
        return n;
    }
    static Gadget* GadgetAt(const std::string& path) {
        Node* n = At(path);
        return n ? n->Get<Gadget>() : nullptr;
    }
    // An empty reference becomes "(none)", so null entries can be compared as text like any path.
    static std::string PathOf(const Ref<Node>& r) { return r ? r->path() : "(none)"; }
    fs::path tmp;
};

}  // namespace

TEST_F(Prefabs, ReferencesResolveInsideTheirOwnInstanceNestedRenamedAndPlacedTwice) {
    ASSERT_EQ(scenes::LoadNow("Nested"), "");
    // "list0" and "list1" are names known only to this test; they pick the first and second entry
    // of the field "list".
    struct Case {
        std::string owner, field, want;
    };
    // Gauge at the root under its own name, Gauge renamed at depth 3, Board (which holds two
    // Gauges) at the root and again renamed under Canvas.
    std::vector<Case> cases;
    // All six gauges, including the two inside each Board, must find themselves by "self", yet
    // share the one Anchor outside. A reference bound to the first Gauge loaded would show up as a
    // wrong path here.
    for (std::string g : {"Gauge", "Canvas/Row/Deep", "Board/Left", "Board/Right",
                          "Canvas/Panel/Left", "Canvas/Panel/Right"}) {
        cases.push_back({g, "self", g});
        cases.push_back({g, "outside", "Anchor"});
    }
    // The two Right gauges are left out because Board overrides their needle and list; the Board
    // loop below checks those.
    for (std::string g : {"Gauge", "Canvas/Row/Deep", "Board/Left", "Canvas/Panel/Left"}) {
        cases.push_back({g, "needle", g + "/Dial/Needle"});
        cases.push_back({g, "list0", g + "/Dial"});
        cases.push_back({g, "list1", g + "/Dial/Needle"});
    }
    // A Board's own references reach down into its nested gauges. For b = "Canvas/Panel" the
    // needle must be "Canvas/Panel/Right/Dial/Needle", with the new name in front and the inner
    // names unchanged.
    for (std::string b : {"Board", "Canvas/Panel"}) {
        cases.push_back({b, "self", b});
        cases.push_back({b, "needle", b + "/Right/Dial/Needle"});
        cases.push_back({b, "list0", b + "/Left"});
        cases.push_back({b, "list1", b + "/Right"});
        // Board overrides its Right gauge; those values are read from Board's root.
        cases.push_back({b + "/Right", "needle", b + "/Left/Dial/Needle"});
        // One overridden list mixes a target inside the gauge (its own Dial) with one outside it
        // (the sibling Left), which only works if both are read from Board's root.
        cases.push_back({b + "/Right", "list0", b + "/Right/Dial"});
        cases.push_back({b + "/Right", "list1", b + "/Left"});
    }
    for (auto& c : cases) {
        Gadget* p = GadgetAt(c.owner);
        ASSERT_NE(p, nullptr) << c.owner;
        // Any field name not matched earlier falls through to the second list entry. at() throws
        // on a list that is too short, so a lost entry fails the test and no memory past the end
        // is read.
        std::string got = c.field == "self"      ? PathOf(p->self)
                          : c.field == "needle"  ? PathOf(p->needle)
                          : c.field == "outside" ? PathOf(p->outside)
                          : c.field == "list0"   ? PathOf(p->list.at(0))
                                                 : PathOf(p->list.at(1));
        EXPECT_EQ(got, c.want) << c.owner << " field " << c.field;
    }
    EXPECT_EQ(At("Canvas/Row/Deep")->place().ownPosition().x, 5);
    // Bindings and object arguments inside a prefab follow the same rule.
    Gadget* deep = GadgetAt("Canvas/Row/Deep");
    // Runs only the deep gauge's bindings: its hit must be its own Dial, and the root Gauge must
    // stay untouched. A target bound to the wrong instance would break one of the two checks.
    InvokeBindings(deep->onPress);
    EXPECT_EQ(deep->hit, At("Canvas/Row/Deep/Dial"));
    EXPECT_EQ(GadgetAt("Gauge")->hit, nullptr);
}

// A list that an override makes longer than the prefab's: the prefab's deferred references
// used to write into the list's freed storage (caught by the sanitizer build).
TEST_F(Prefabs, ListOverrideWithMoreEntriesThanThePrefab) {
    ASSERT_EQ(scenes::LoadNow("ListOverride"), "");
    Gadget* p = GadgetAt("Canvas/Guide");
    ASSERT_NE(p, nullptr);
    // Fatal on purpose, as the loop below indexes the list without a bounds check.
    ASSERT_EQ(p->list.size(), 8u);
    // Checks each entry and not just the size, because a late write of the prefab's own references
    // would change values while leaving the count at 8. Entry 7, for example, must be
    // "Canvas/Guide/Panel-7".
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(PathOf(p->list[i]), "Canvas/Guide/Panel-" + std::to_string(i));
    EXPECT_EQ(PathOf(p->self), "Canvas/Guide");
}

// A child renamed by the placer is still found by the prefab's own references (and by those of
// a prefab inside it) under its old name; the placing file uses the new one.
TEST_F(Prefabs, RenamedChildrenStayReachableFromInsideThePrefab) {
    // Pair places a Gauge as "One" and renames its Dial to "Face", so Pair's own references
    // already say "One/Face" while the Gauge inside still says "Dial". That gives the last case
    // below two layers of old names.
    Write("prefabs/Pair.json", R"({"name": "Pair",
        "components": [{"type": "Gadget", "needle": "One/Face/Needle", "list": ["One/Face"]}],
        "children": [{"prefab": "Gauge", "name": "One", "set": {"Dial:Node.name": "Face"}}]})");
    struct Case {
        const char* objects;
        std::vector<std::pair<std::string, std::string>> want;  // owner.field, path
    };
    // Each case lists only the references its rename could disturb. In the Board case, Right's
    // needle is written by Board as a path through "Left", so it must come out as
    // "B/L/Dial/Needle": it follows the rename of Left, while the "Face" given to Right's dial
    // must not leak into Left's.
    std::vector<Case> cases = {
        {R"({"prefab": "Gauge", "name": "G", "set": {"Dial:Node.name": "Face"}})",
         {{"G.needle", "G/Face/Needle"},
          {"G.list0", "G/Face"},
          {"G.list1", "G/Face/Needle"},
          {"G.hit", "G/Face"}}},
        {R"({"prefab": "Gauge", "name": "G", "set": {"Dial/Needle:Node.name": "Tip"}})",
         {{"G.needle", "G/Dial/Tip"}, {"G.list1", "G/Dial/Tip"}}},
        // The placer's own values in the same "set" read the new names.
        {R"({"prefab": "Gauge", "name": "G", "set": {"Dial:Node.name": "Face",
            ":Gadget.outside": "G/Face"}})",
         {{"G.outside", "G/Face"}, {"G.needle", "G/Face/Needle"}}},
        // Renames inside a nested instance: Board knows "Left" and "Right/Dial".
        {R"({"prefab": "Board", "name": "B", "set": {"Left:Node.name": "L",
            "Right/Dial:Node.name": "Face"}})",
         {{"B.list0", "B/L"},
          {"B.list1", "B/Right"},
          {"B.needle", "B/Right/Face/Needle"},
          {"B/Right.needle", "B/L/Dial/Needle"},
          {"B/Right.list0", "B/Right/Face"},
          {"B/L.needle", "B/L/Dial/Needle"}}},
        // Renamed twice: Gauge says "Dial", Pair says "Face", the scene says "Front".
        {R"({"prefab": "Pair", "name": "P", "set": {"One/Face:Node.name": "Front"}})",
         {{"P.needle", "P/One/Front/Needle"},
          {"P.list0", "P/One/Front"},
          {"P/One.needle", "P/One/Front/Needle"},
          {"P/One.hit", "P/One/Front"}}},
    };
    for (auto& c : cases) {
        World::Reset();
        // Anchor is placed first because Gauge refers to "/Anchor" and would fail to load without
        // it.
        ASSERT_EQ(LoadObjects(std::string(R"([{"name": "Anchor"}, )") + c.objects + "]"), "")
            << c.objects;
        for (auto& [what, want] : c.want) {
            // "B/Right.needle" splits into the owner path "B/Right" and the field "needle"; this
            // works as long as no object name in the table contains a dot.
            auto dot = what.find('.');
            std::string field = what.substr(dot + 1);
            Gadget* p = GadgetAt(what.substr(0, dot));
            ASSERT_NE(p, nullptr) << what;
            // hit is empty until the bindings run, so they have to be invoked before it is read
            // below.
            if (field == "hit") InvokeBindings(p->onPress);
            std::string got = field == "needle"    ? PathOf(p->needle)
                              : field == "outside" ? PathOf(p->outside)
                              : field == "hit"     ? (p->hit ? p->hit->path() : "(none)")
                              : field == "list0"   ? PathOf(p->list.at(0))
                                                   : PathOf(p->list.at(1));
            EXPECT_EQ(got, want) << c.objects << "\n" << what;
        }
    }
    // The old name means nothing to the placer.
    World::Reset();
    std::string e = LoadObjects(R"([{"name": "Anchor"}, {"prefab": "Gauge", "name": "G",
        "set": {"Dial:Node.name": "Face", ":Gadget.outside": "G/Dial"}}])");
    EXPECT_NE(e.find("field 'outside': unresolved reference 'G/Dial'"), std::string::npos) << e;
}

TEST_F(Prefabs, OverridesReplaceThePrefabsValuesWhole) {
    struct Case {
        const char* set;
        std::vector<std::string> wantList;
        std::string wantSelf, wantOutside;
    };
    // A list override is not merged with the prefab's two entries: ["Anchor"] leaves one entry,
    // not Anchor followed by the needle, and [] leaves none. A null inside a list keeps its slot
    // as an empty reference, while a null for "self" clears the field. Fields that are not named
    // keep the prefab's values.
    std::vector<Case> cases = {
        {R"(":Gadget.self": null)", {"G/Dial", "G/Dial/Needle"}, "(none)", "Anchor"},
        {R"(":Gadget.list": ["G/Dial/Needle", null])", {"G/Dial/Needle", "(none)"}, "G", "Anchor"},
        {R"(":Gadget.list": [])", {}, "G", "Anchor"},
        {R"(":Gadget.list": ["Anchor"])", {"Anchor"}, "G", "Anchor"},
        {R"(":Gadget.outside": "G/Dial")", {"G/Dial", "G/Dial/Needle"}, "G", "G/Dial"},
    };
    for (auto& c : cases) {
        World::Reset();
        auto e = LoadObjects(
            std::string(R"([{"name": "Anchor"}, {"prefab": "Gauge", "name": "G", "set": {)") +
            c.set + "}}]");
        ASSERT_EQ(e, "") << c.set;
        Gadget* p = GadgetAt("G");
        std::vector<std::string> got;
        for (auto& r : p->list) got.push_back(PathOf(r));
        EXPECT_EQ(got, c.wantList) << c.set;
        EXPECT_EQ(PathOf(p->self), c.wantSelf) << c.set;
        EXPECT_EQ(PathOf(p->outside), c.wantOutside) << c.set;
    }
    // An override replaces a reference the prefab could not resolve in this scene.
    World::Reset();
    // There is no Anchor here, so Gauge's own "/Anchor" would make the load fail if it were still
    // looked up. The instance has no "name" and goes by the prefab's, hence "Gauge/Dial".
    EXPECT_EQ(LoadObjects(R"([{"prefab": "Gauge", "set": {":Gadget.outside": "Gauge/Dial"}}])"),
              "");
}

TEST_F(Prefabs, ErrorsNameTheInstanceAsPlacedTheFileAndTheField) {
    // Bad fails while a value is read, Lost while a reference is resolved; the two kinds of error
    // must both name the placed path.
    Write("prefabs/Bad.json", R"({"name": "Bad", "children": [{"name": "Kid",
        "components": [{"type": "Gadget", "count": "x"}]}]})");
    Write("prefabs/Lost.json",
          R"({"name": "Lost", "components": [{"type": "Gadget", "needle": "Nowhere"}]})");
    // Loop places itself, so only the nesting limit ends its load.
    Write("prefabs/Loop.json", R"({"name": "Loop", "children": [{"prefab": "Loop"}]})");
    // The first entry, ".", resolves, so the error has to point at index 1 and not simply at the
    // start of the list.
    Write("prefabs/Lost2.json",
          R"({"name": "Lost2", "components": [{"type": "Gadget", "list": [".", "Nowhere"]}]})");
    // Each string in want must occur somewhere in the error; their order is not checked.
    struct Case {
        const char* objects;
        std::vector<std::string> want;
    };
    // The expected prefix depends on which file holds the bad value. A value from the prefab's own
    // file gives "prefab 'X' at 'placed path'" and that file's name, whereas a bad override
    // belongs to the scene and gives "E.json: object ...". List positions count null entries too:
    // in ["M/Dial", "M", null, "M/Gone"] the bad one is list[3].
    std::vector<Case> cases = {
        {R"([{"name": "Canvas", "children": [{"prefab": "Gauge", "name": "Meter"}]}])",
         {"E.json: prefab 'Gauge' at 'Canvas/Meter' (", "Gauge.json): ",
          "object 'Canvas/Meter': component 'Gadget' field 'outside': unresolved reference "
          "'/Anchor'"}},
        {R"([{"name": "Canvas", "children": [{"prefab": "Bad", "name": "Oops"}]}])",
         {"prefab 'Bad' at 'Canvas/Oops'", "Bad.json): ",
          "object 'Canvas/Oops/Kid': component 'Gadget' field 'count': expected integer"}},
        {R"([{"name": "Anchor"}, {"prefab": "Board", "name": "B2", "children": [{"prefab": "Lost", "name": "L"}]}])",
         {"E.json: prefab 'Lost' at 'B2/L' (",
          "object 'B2/L': component 'Gadget' field 'needle': "
          "unresolved reference 'Nowhere'"}},
        {R"([{"name": "Anchor"}, {"prefab": "Gauge", "name": "M", "set": {"Dial/Needle:Gadget.count": "x"}}])",
         {"E.json: object 'M/Dial/Needle': component 'Gadget' field 'count': expected integer"}},
        {R"([{"name": "Anchor"}, {"prefab": "Gauge", "name": "M", "set": {":Gadget.list": ["M/Ghost"]}}])",
         {"E.json: object 'M': component 'Gadget' field 'list[0]': unresolved reference "
          "'M/Ghost'"}},
        // A reference in a list names its entry, in the scene and inside a prefab.
        {R"([{"name": "Anchor"}, {"prefab": "Gauge", "name": "M", "set": {":Gadget.list": ["M/Dial", "M", null, "M/Gone"]}}])",
         {"field 'list[3]': unresolved reference 'M/Gone'"}},
        {R"([{"name": "Anchor"}, {"name": "X", "components": [{"type": "Gadget", "onPress": [
            {"target": "X", "method": "Hit"}, {"target": "Y", "method": "Hit"}]}]}])",
         {"object 'X': component 'Gadget' field 'onPress[1]': unresolved reference 'Y'"}},
        {R"([{"name": "Anchor"}, {"name": "X", "components": [{"type": "Gadget", "onPress": [
            {"target": "X", "method": "Hit", "arg": {"object": "Z"}}]}]}])",
         {"field 'onPress[0]': unresolved reference 'Z'"}},
        {R"([{"prefab": "Lost2", "name": "Q"}])",
         {"prefab 'Lost2' at 'Q' (",
          "object 'Q': component 'Gadget' field 'list[1]': "
          "unresolved reference 'Nowhere'"}},
        {R"([{"name": "Anchor"}, {"prefab": "Gauge", "name": "M", "set": {"Nope:Gadget.count": 1}}])",
         {"E.json: object 'M': override 'Nope:Gadget.count': no object 'Nope'"}},
        {R"([{"prefab": "Loop", "name": "Spin"}])", {"prefabs nested more than 8 deep"}},
        {R"([{"prefab": 3}])", {"E.json: object '?': \"prefab\" must be the name of a prefab"}},
        {R"([{"prefab": "Gauge", "name": 7}])", {"object 'Gauge': field 'name': expected a text"}},
    };
    for (auto& c : cases) {
        World::Reset();
        // Counted after the reset, so the check below compares with whatever an empty world holds
        // and need not assume zero.
        std::size_t before = World::Get().ObjectCount();
        std::string e = LoadObjects(c.objects);
        for (auto& w : c.want)
            EXPECT_NE(e.find(w), std::string::npos) << "got: " << e << "\nwanted: " << w;
        EXPECT_EQ(World::Get().ObjectCount(), before)
            << "a failed load leaves nothing behind: " << e;
    }
}

TEST_F(Prefabs, CreatedAtRunTimeByNameAsOftenAsWanted) {
    // The running scene must hold Anchor before any Create, since each gauge looks up "/Anchor"
    // while it is being made.
    ASSERT_EQ(LoadObjects(R"([{"name": "Anchor"}, {"name": "Tray"}])"), "");
    Node* tray = At("Tray");
    Node* a = prefabs::Create("Gauge");
    Node* b = prefabs::Create("Gauge", tray);
    Node* board = prefabs::Create("Board", tray);
    // Fatal, because the lines below dereference all three pointers.
    ASSERT_TRUE(a && b && board);
    EXPECT_EQ(a->path(), "Gauge");
    EXPECT_EQ(a->scene(), World::Get().activeScene());
    EXPECT_EQ(b->path(), "Tray/Gauge");
    // Covers a gauge at the root, one under a parent and the two nested in a Board, so the order
    // of resolving before OnCreate is checked at each depth.
    for (Node* g : {a, b, board->Find("Left"), board->Find("Right")}) {
        auto* p = g->Get<Gadget>();
        EXPECT_EQ(p->self.get(), g);
        EXPECT_TRUE(p->sawSelf) << "references are resolved before OnCreate; " << g->path();
        EXPECT_EQ(PathOf(p->outside), "Anchor") << "\"/PATH\" reaches the running scene";
    }
    // The same prefab text gives a different path for each placement, which shows that references
    // start from the new instance and not from the first object called "Gauge".
    EXPECT_EQ(PathOf(a->Get<Gadget>()->needle), "Gauge/Dial/Needle");
    EXPECT_EQ(PathOf(b->Get<Gadget>()->needle), "Tray/Gauge/Dial/Needle");
    EXPECT_EQ(PathOf(board->Get<Gadget>()->needle), "Tray/Board/Right/Dial/Needle");
    EXPECT_TRUE(prefabs::Exists("Board"));
    EXPECT_FALSE(prefabs::Exists("Ghost"));
}

TEST_F(Prefabs, RunTimeCreationThatFailsMakesNothing) {
    // TearDown deletes the temporary folder after each test, so this one writes its own copy of
    // Lost.
    Write("prefabs/Lost.json",
          R"({"name": "Lost", "components": [{"type": "Gadget", "needle": "Nowhere"}]})");
    ASSERT_EQ(LoadObjects(R"([{"name": "Tray"}])"), "");
    struct Case {
        const char* name;
        const char* want;
    };
    // Three separate ways to fail: the prefab does not exist, a reference within it leads nowhere,
    // or a reference to the scene finds nothing there.
    std::vector<Case> cases = {
        {"Ghost", "missing asset: prefab 'Ghost'"},
        {"Lost",
         "object 'Tray/Lost': component 'Gadget' field 'needle': unresolved reference 'Nowhere'"},
        {"Gauge", "unresolved reference '/Anchor'"},  // this scene has no Anchor
    };
    for (auto& c : cases) {
        // The world is not reset between cases, and the log keeps growing, so both counts are
        // taken afresh and only the difference made by this Create matters.
        std::size_t objects = World::Get().ObjectCount(), lines = logcfg::Count();
        std::string error;
        EXPECT_EQ(prefabs::Create(c.name, At("Tray"), &error), nullptr) << c.name;
        EXPECT_NE(error.find(c.want), std::string::npos) << error;
        EXPECT_EQ(World::Get().ObjectCount(), objects) << c.name;
        // Checked apart from the object count, so that a failed instance still listed under its
        // parent would be noticed.
        EXPECT_EQ(At("Tray")->childCount(), 0) << c.name;
        auto written = logcfg::Since(lines);
        // The error is both returned and logged, in exactly one line; the fatal check also guards
        // written[0] below.
        ASSERT_EQ(written.size(), 1u) << c.name;
        EXPECT_NE(written[0].find(c.want), std::string::npos) << written[0];
    }
}
