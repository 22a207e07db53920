/*
 * Checks when component hooks run and what the world shows while objects are built, switched on
 * and off, moved, searched for and destroyed. Probe components append their hooks to the shared
 * list g_events, which the fixture clears, and tests compare its order. Objects made with
 * NewObject get no hooks until Place, and Destroy takes effect at the end of the frame that Step
 * runs. Further tests cover parenting, look-ups, hooks that throw and problems recorded while
 * types are registered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"
#include "platform/time/clock.h"

using namespace sw;

namespace {

// One list for all objects, so it shows the order between objects as well as the order of hooks
// within one.
std::vector<std::string> g_events;

struct Probe : Behaviour {
    std::string tag;
    void OnCreate() override { g_events.push_back(tag + ":OnCreate"); }
    void OnEnable() override { g_events.push_back(tag + ":OnEnable"); }
    void OnStart() override { g_events.push_back(tag + ":OnStart"); }
    void OnFrame() override { g_events.push_back(tag + ":OnFrame"); }
    void OnDisable() override { g_events.push_back(tag + ":OnDisable"); }
    void OnDestroy() override { g_events.push_back(tag + ":OnDestroy"); }
};

class Lifecycle : public ::testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        g_events.clear();
        Register<Probe>("Probe", [](auto& t) { t.Field("tag", &Probe::tag); });
    }
    // The tag is set after Add returns, so a hook run inside Add would log an empty tag. Tests
    // that compare creation events therefore use NewObject, then Make, then Place.
    Probe* Make(const std::string& tag, Node* go) {
        auto* p = go->Add<Probe>();
        p->tag = tag;
        return p;
    }
    static void Frame() { World::Get().Step(1.0 / 60); }
};

}  // namespace

TEST_F(Lifecycle, CreationStartUpdateAndDestroyRunInOrder) {
    auto& w = World::Get();
    Node* go = w.NewObject("a", w.activeScene(), nullptr);
    Make("a", go);
    // OnCreate and OnEnable run inside Place, before any frame. OnStart waits for the first frame
    // and is not repeated in the second.
    w.Place(go);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a:OnCreate", "a:OnEnable"}));
    Frame();
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"a:OnCreate", "a:OnEnable", "a:OnStart",
                                                  "a:OnFrame", "a:OnFrame"}));
    g_events.clear();
    w.Destroy(go);
    Ref<Node> ref(go);
    EXPECT_TRUE(ref) << "destroy takes effect at the end of the frame";
    Frame();  // still updates in the frame it was destroyed
    EXPECT_FALSE(ref);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a:OnFrame", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(Lifecycle, InactiveObjectIsCreatedOnFirstActivationAndDisableEnablePair) {
    auto& w = World::Get();
    Node* parent = w.NewObject("p", w.activeScene(), nullptr);
    Node* child = w.NewObject("c", 0, parent);
    Make("p", parent);
    Make("c", child);
    // Only the parent's own flag is off. The child is inactive through its parent, so placing the
    // tree creates neither of them.
    parent->SetOn(false);
    w.Place(parent);
    EXPECT_TRUE(g_events.empty());
    parent->SetOn(true);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"p:OnCreate", "p:OnEnable", "c:OnCreate", "c:OnEnable"}));
    g_events.clear();
    parent->SetOn(false);
    // onInTree takes the parents into account, while on is the child's own flag, which switching
    // the parent leaves alone.
    EXPECT_FALSE(child->onInTree());
    EXPECT_TRUE(child->on());
    EXPECT_EQ(g_events, (std::vector<std::string>{"p:OnDisable", "c:OnDisable"}));
    g_events.clear();
    Frame();
    EXPECT_TRUE(g_events.empty()) << "inactive objects neither start nor update";
}

TEST_F(Lifecycle, SceneTreeIsBuiltBeforeTheFirstCreateParentsFirst) {
    auto& w = World::Get();
    Node* root = w.NewObject("root", w.activeScene(), nullptr);
    Node* kid = w.NewObject("kid", 0, root);
    Make("root", root);
    Probe* k = Make("kid", kid);
    EXPECT_TRUE(g_events.empty()) << "no hook runs before the tree is placed";
    w.Place(root);
    // Entry 1, between these two, is root's OnEnable: an object is created and enabled before its
    // child's turn comes.
    EXPECT_EQ(g_events[0], "root:OnCreate");
    EXPECT_EQ(g_events[2], "kid:OnCreate");
    g_events.clear();
    // Switches off one component and not its object. It had been enabled but not started, so the
    // next frame gives it neither OnStart nor OnFrame.
    k->setEnabled(false);
    EXPECT_EQ(g_events, (std::vector<std::string>{"kid:OnDisable"}));
    Frame();
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"kid:OnDisable", "root:OnStart", "root:OnFrame"}));
}

TEST_F(Lifecycle, ReparentingKeepsTheWorldPosition) {
    auto& w = World::Get();
    Node* a = w.CreateObject("a");
    Node* b = w.CreateObject("b");
    a->place().setPosition({2, 3, 0});
    a->place().setOwnScale({2, 2, 1});
    b->place().setPosition({1, 1, 0});
    // With true, the child keeps its place in the world and its own values are worked out again:
    // ((1 - 2) / 2, (1 - 3) / 2) = (-0.5, -1). Its world scale stays 1 under a parent scaled by 2.
    b->SetParent(a, true);
    EXPECT_NEAR(b->place().position().x, 1, 1e-5);
    EXPECT_NEAR(b->place().position().y, 1, 1e-5);
    EXPECT_NEAR(b->place().ownPosition().x, -0.5, 1e-5);
    EXPECT_NEAR(b->place().worldScale().x, 1, 1e-5);
    a->place().setAngles({0, 0, 90});
    // The child turns with its parent: (-0.5, -1) scaled by 2, turned 90°, plus (2, 3).
    EXPECT_NEAR(b->place().position().x, 4, 1e-4);
    // Scaling (-0.5, -1) by 2 gives (-1, -2), a quarter turn makes that (2, -1), and adding (2, 3)
    // gives (4, 2).
    EXPECT_NEAR(b->place().position().y, 2, 1e-4);
}

TEST_F(Lifecycle, FindsByNameTagAndPath) {
    auto& w = World::Get();
    Node* canvas = w.CreateObject("Canvas");
    Node* tools = w.CreateObject("Tools", canvas);
    Node* tool = w.CreateObject("Tool-0", tools);
    tool->setTag("Player");
    Node* hidden = w.CreateObject("Hidden");
    hidden->SetOn(false);
    EXPECT_EQ(w.Find("Tool-0"), tool);
    // FindAny takes a path from the root as well as a plain name, and it also finds inactive
    // objects.
    EXPECT_EQ(w.FindAny("Canvas/Tools/Tool-0"), tool);
    EXPECT_EQ(w.FindByTag("Player"), tool);
    EXPECT_EQ(w.Find("Hidden"), nullptr) << "Find sees only active objects";
    EXPECT_EQ(w.FindAny("Hidden"), hidden);
    EXPECT_EQ(tool->path(), "Canvas/Tools/Tool-0");
}

// Find gives the first object of that name in hierarchy order (scenes oldest first, the kept
// objects last; a parent before its children, a child's subtree before its next sibling),
// passing over inactive and departing ones, and stops there.
struct FindCase {
    const char* what;
    std::vector<std::string> hide;    // deactivated first
    std::vector<std::string> rename;  // given another name first
    std::vector<std::string> gone;    // destroyed (still pending) first
    std::string expected;             // the label of the object found; "" for none
};

// Hiding Holder hides all the objects below it, which leaves the newer scene and the kept object.
// Renaming old-parent takes it out of the match but not its subtree, so the search still goes down
// to old-grandchild before it reaches old-sibling.
const FindCase kFindCases[] = {
    {"the older scene's first root", {}, {}, {}, "old-root"},
    {"a parent before its own child", {"old-root"}, {}, {}, "old-parent"},
    {"a child's subtree before the parent's next sibling",
     {},
     {"old-root", "old-parent"},
     {},
     "old-grandchild"},
    {"a departing one is passed over",
     {"old-root"},
     {"old-parent"},
     {"old-grandchild"},
     "old-sibling"},
    {"the newer scene after the older one", {"old-root", "Holder"}, {}, {}, "new-root"},
    {"the kept objects last", {"old-root", "Holder", "new-root"}, {}, {}, "kept"},
    {"none left", {"old-root", "Holder", "new-root", "kept"}, {}, {}, ""},
};

// Joins the Lifecycle fixture, with its fresh world, to one FindCase per run.
class FindFirst : public Lifecycle, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindFirst, GivesTheFirstInHierarchyOrder) {
    auto& w = World::Get();
    std::map<std::string, Node*> label;
    std::map<const Node*, std::string> labelOf;
    auto make = [&](const std::string& l, int scene, Node* parent) {
        // The objects made here share the name Dup, so only the two maps can tell which of them
        // Find returned.
        Node* n = w.NewObject("Dup", scene, parent);
        label[l] = n;
        labelOf[n] = l;
        return n;
    };
    // Made out of order, so that order of making cannot stand in for order of the hierarchy.
    int older = w.NewScene("Older", 0), newer = w.NewScene("Newer", 1);
    Node* newRoot = make("new-root", newer, nullptr);
    // Made in the older scene and moved out of it by KeepAcrossScenes below, so it has to come
    // last although it was made second.
    Node* keptRoot = make("kept", older, nullptr);
    Node* oldRoot = make("old-root", older, nullptr);
    Node* holder = w.NewObject("Holder", older, nullptr);
    Node* parent = make("old-parent", older, holder);
    Node* other = w.NewObject("Other", older, parent);
    make("old-grandchild", older, other);
    make("old-sibling", older, holder);
    for (Node* r : {newRoot, keptRoot, oldRoot, holder}) w.Place(r);
    w.KeepAcrossScenes(keptRoot);
    // The tree: Older: old-root, Holder{old-parent{Other{old-grandchild}}, old-sibling};
    // Newer: new-root; kept: kept.
    const FindCase& c = GetParam();
    // Holder is not named Dup and so was not made through the helper; it is added here because
    // cases hide it by label.
    label["Holder"] = holder;
    for (const auto& l : c.hide) label.at(l)->SetOn(false);
    for (const auto& l : c.rename) label.at(l)->setName("Renamed");
    // No frame runs between this and the look-up, so the object still exists and Find has to skip
    // it as departing.
    for (const auto& l : c.gone) w.Destroy(label.at(l));
    Node* found = w.Find("Dup");
    EXPECT_EQ(found ? labelOf.at(found) : "", c.expected) << c.what;
    const bool holderHidden = std::find(c.hide.begin(), c.hide.end(), "Holder") != c.hide.end();
    // Other sits below Holder, so it is hidden with it. Renaming or destroying its neighbours in
    // the other cases leaves it findable.
    EXPECT_EQ(w.Find("Other"), holderHidden ? nullptr : other) << "a unique name too";
}

INSTANTIATE_TEST_SUITE_P(World, FindFirst, ::testing::ValuesIn(kFindCases));

TEST_F(Lifecycle, ThrowingHookIsReportedAndTheFrameGoesOn) {
    struct Thrower : Behaviour {
        Ref<Node> missing;
        int updates = 0;
        void OnFrame() override {
            // Counted before the throw, so the count shows that the hook is called again in the
            // frames after it failed.
            ++updates;
            missing->SetOn(false);  // a reference to nothing
        }
    };
    struct Counter : Behaviour {
        int updates = 0;
        void OnFrame() override { ++updates; }
    };
    auto& w = World::Get();
    auto* t = w.CreateObject("t")->Add<Thrower>();
    auto* c = w.CreateObject("c")->Add<Counter>();
    auto before = logcfg::Count();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(t->updates, 3);
    // The throw must stay within the hook that made it: another object's component still gets its
    // three frames.
    EXPECT_EQ(c->updates, 3);
    auto lines = logcfg::Since(before);
    // One line for each of the three failures; repeats are not merged.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("OnFrame"), std::string::npos);
    EXPECT_NE(lines[0].find("missing"), std::string::npos);
}

TEST_F(Lifecycle, DestroyRunsParentsFirstAndLeavesEveryRefEmpty) {
    auto& w = World::Get();
    Node* parent = w.CreateObject("p");
    Node* child = w.CreateObject("c", parent);
    Node* sleeper = w.NewObject("s", 0, child);  // never active: never awoken
    // Switched off before it is placed, so its Probe gets no hooks at all, not even OnDestroy, and
    // yet the object must go with its parents.
    sleeper->SetOn(false);
    Make("p", parent);
    Ref<Probe> kid = Make("c", child);
    Make("s", sleeper);
    w.Place(sleeper);
    Ref<Node> sleeperRef(sleeper);
    Frame();
    g_events.clear();

    w.Destroy(parent);
    EXPECT_TRUE(kid) << "nothing goes before the end of the frame";
    Frame();
    // Both objects get their last OnFrame first. The parent then finishes OnDisable and OnDestroy
    // before the child's hooks begin.
    EXPECT_EQ(g_events, (std::vector<std::string>{"p:OnFrame", "c:OnFrame", "p:OnDisable",
                                                  "p:OnDestroy", "c:OnDisable", "c:OnDestroy"}));
    EXPECT_FALSE(kid);
    EXPECT_FALSE(sleeperRef);
    EXPECT_EQ(w.FindAny("c"), nullptr);
    EXPECT_THROW((void)kid->tag, MissingReference) << "using an empty reference throws";

    Node* keep = w.CreateObject("k");
    Probe* part = Make("k", keep);
    Ref<Probe> partRef(part);
    Frame();
    g_events.clear();
    // Unlike a destroyed object, whose components still had an OnFrame, the component destroyed
    // alone logs only OnDisable and OnDestroy in its last frame.
    w.Destroy(part);  // a component alone goes, its object stays; it updates no more
    EXPECT_TRUE(partRef);
    Frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"k:OnDisable", "k:OnDestroy"}));
    EXPECT_FALSE(partRef);
    EXPECT_EQ(w.FindAny("k"), keep);
}

TEST_F(Lifecycle, ParentingIntoItsOwnTreeIsRefusedWithAnErrorLine) {
    Node* a = CreateObject("a");
    Node* b = World::Get().CreateObject("b", a);
    Node* c = World::Get().CreateObject("c", b);
    // Tries the object itself and its grandchild. Accepting either would close the tree into a
    // ring, so the parent must stay empty and the path unchanged.
    for (Node* target : {a, c}) {
        std::size_t lines = logcfg::Count();
        a->SetParent(target);
        EXPECT_EQ(a->parent(), nullptr);
        EXPECT_EQ(c->path(), "a/b/c");
        auto written = logcfg::Since(lines);
        ASSERT_EQ(written.size(), 1u) << target->name();
        EXPECT_NE(written[0].find("Node.SetParent"), std::string::npos) << written[0];
    }
}

namespace {
// Must not be registered anywhere, or naming it as a base would no longer be a problem.
struct Unlisted : Behaviour {};
struct Listed : Unlisted {};
}  // namespace

TEST(Registry, ABaseNotRegisteredYetIsAStartUpProblem) {
    // Problems may already be on the list from earlier registrations, so the test compares the
    // growth and not the total.
    std::size_t before = registry::Problems().size();
    // The template keyword is needed because t has a deduced type inside the generic lambda.
    Register<Listed>("Listed", [](auto& t) { t.template Base<Unlisted>(); });
    ASSERT_EQ(registry::Problems().size(), before + 1);
    const std::string& p = registry::Problems().back();
    EXPECT_NE(p.find("type 'Listed'"), std::string::npos) << p;
    EXPECT_NE(p.find("Unlisted"), std::string::npos) << p;
}

namespace {
struct FirstTwin : Behaviour {};
struct SecondTwin : Behaviour {};
}  // namespace

TEST(Registry, TwoTypesUnderOneNameAreAStartUpProblem) {
    std::size_t before = registry::Problems().size();
    // The reference to the first type is used again after this second registration, so the
    // registry must not move its entries.
    const TypeInfo& first = Register<FirstTwin>("Twin");
    const TypeInfo& second = Register<SecondTwin>("Twin");
    ASSERT_EQ(registry::Problems().size(), before + 1);
    const std::string& p = registry::Problems().back();
    for (const char* want : {"'Twin'", "FirstTwin", "SecondTwin"})
        EXPECT_NE(p.find(want), std::string::npos) << p;
    // The name keeps building the first type; the second does not take its registration.
    EXPECT_EQ(registry::Find("Twin"), &first);
    EXPECT_NE(&second, &first);
    // Look-up by C++ type still tells the two apart, and each factory builds its own type; only
    // the shared name is settled in favour of the first.
    EXPECT_EQ(registry::TypeOf(typeid(SecondTwin)), &second);
    EXPECT_NE(dynamic_cast<FirstTwin*>(first.factory().get()), nullptr);
    EXPECT_NE(dynamic_cast<SecondTwin*>(second.factory().get()), nullptr);
}

namespace {
// On its destruction, says what the world still shows of its neighbours among the roots.
struct Neighbour : Behaviour {
    // Names of the roots before and after this one; empty at either end, which is logged as "-".
    std::string prev, next;
    void OnDestroy() override {
        // Also runs while World::Reset empties the world, so Get must still give that world for
        // the neighbours to be seen.
        auto& w = World::Get();
        auto seen = [&](const std::string& n) {
            return n.empty() ? "-" : (w.Find(n) ? "sees " : "misses ") + n;
        };
        // The count leaves out the component being destroyed, so the first of three reports 2
        // left. It still includes objects marked by Destroy, although Find no longer gives them.
        g_events.push_back(node().name() + ": " + seen(prev) + ", " + seen(next) + ", " +
                           std::to_string(w.FindAll<Neighbour>().size()) + " left");
    }
};
}  // namespace

// Roots that go together (a scene unloaded, many destroyed in one frame, the world reset) leave
// in hierarchy order, and each one's hooks see those gone as gone and the rest as there,
// however the scene's list of roots is emptied.
TEST_F(Lifecycle, RootsThatGoTogetherSeeTheRestAsItIs) {
    Register<Neighbour>("Neighbour", [](auto&) {});
    struct Case {
        const char* name;
        std::function<void(World&, int scene, const std::vector<Node*>&)> remove;
        std::vector<std::string> want;
    };
    // Going one by one, r1 no longer finds r0 but still finds r2, which shows that each root is
    // fully gone before the next one's hooks run.
    const std::vector<std::string> inOrder = {
        "r0: -, sees r1, 2 left", "r1: misses r0, sees r2, 1 left", "r2: misses r1, -, 0 left"};
    const std::vector<Case> cases = {
        {"unload", [](World& w, int scene, auto&) { w.UnloadScene(scene); }, inOrder},
        {"reset", [](World&, int, auto&) { World::Reset(); }, inOrder},
        // Asked for in one frame, all three are gone to look-ups by name from the asking on.
        {"destroyed in one frame",
         [](World& w, int, const std::vector<Node*>& roots) {
             for (Node* r : roots) w.Destroy(r);
             Frame();
         },
         {"r0: -, misses r1, 2 left", "r1: misses r0, misses r2, 1 left",
          "r2: misses r1, -, 0 left"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        g_events.clear();
        auto& w = World::Get();
        // Made before the new scene becomes active, so it belongs to another scene and must
        // outlive all but the reset.
        Node* kept = w.CreateObject("kept");
        const int scene = w.NewScene("Many", -1);
        w.SetActiveScene(scene);
        std::vector<Node*> roots;
        for (int i = 0; i < 3; ++i) {
            roots.push_back(w.CreateObject("r" + std::to_string(i)));
            auto* n = roots.back()->Add<Neighbour>();
            n->prev = i > 0 ? "r" + std::to_string(i - 1) : "";
            n->next = i < 2 ? "r" + std::to_string(i + 1) : "";
            // Gives each root a subtree, so the object count below would show a child left behind.
            w.CreateObject("child", roots.back());
        }
        c.remove(World::Get(), scene, roots);
        EXPECT_EQ(g_events, c.want);
        // Fetched again because one of the cases resets the world.
        auto& after = World::Get();
        // A reset takes the kept object too, so the checks after this do not apply to it.
        if (std::string(c.name) == "reset") {
            EXPECT_EQ(after.ObjectCount(), 0u);
            continue;
        }
        EXPECT_EQ(after.ObjectCount(), 1u) << "only the other scene's object stays";
        EXPECT_EQ(after.Find("kept"), kept);
        // An unloaded scene may have no entry left; where there is one, its list of roots has to
        // be empty.
        if (const SceneInfo* s = after.Scene(scene)) {
            EXPECT_TRUE(s->roots.empty());
        }
    }
}
