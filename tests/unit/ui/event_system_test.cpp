/*
 * Tests the path of pointer and key input from SDL events or direct calls to the handlers on scene
 * objects. Presses, moves and releases are put in first, and the next Frame hands them out in
 * order. A press is hit-tested, topmost element first, and each event then climbs from the object
 * hit to the nearest one that handles it. Many tests bind handlers to the fixture's recorder and
 * compare the strings in rec->got, which checks the order of the calls as well as their number.
 */
#include <SDL.h>

#include "platform/ui/draw.h"
#include "tests/unit/ui/ui_fixture.h"

namespace uitest {
namespace {

using Strings = std::vector<std::string>;

// Two overlapping elements: "below" first, "above" drawn over it. Each case changes one
// setting and names the object a press in the overlap should reach.
struct HitCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must capture nothing. It runs once the
    // three objects exist and before the hit test.
    void (*setup)(Node* below, Node* above, Node* aboveGroup);
    const char* expect;  // "" for nothing
};

const HitCase kHitCases[] = {
    {"topmost wins", [](Node*, Node*, Node*) {}, "above"},
    {"an image that takes no pointer",
     [](Node*, Node* a, Node*) { a->Get<ui::Image>()->takesPointer = false; }, "below"},
    {"image disabled",
     [](Node*, Node* a, Node*) { a->Get<ui::Image>()->setEnabled(false); }, "below"},
    {"hidden", [](Node*, Node* a, Node*) { a->SetOn(false); }, "below"},
    {"collapsed to scale 0",
     [](Node*, Node* a, Node*) {
         // A scale of 0 cannot be divided out to bring a point into the element's own space, so it
         // needs to count as a miss.
         a->place().setOwnScale({0, 0, 0});
     },
     "below"},
    {"parent group lets it through",
     [](Node*, Node*, Node* g) { g->Add<ui::Group>()->takesPointer = false; },
     "below"},
    {"parent group alpha 0 still takes it",
     [](Node*, Node*, Node* g) { g->Add<ui::Group>()->alpha = 0; }, "above"},
    {"both let it through",
     [](Node* b, Node*, Node* g) {
         // The group covers only above; below is outside it and needs a group of its own to let
         // the press through.
         g->Add<ui::Group>()->takesPointer = false;
         b->Add<ui::Group>()->takesPointer = false;
     },
     ""},
    {"higher canvas order draws and hits first",
     [](Node* b, Node*, Node*) {
         Node* c2 = World::Get().CreateObject("Canvas2");
         c2->place().setOwnScale({0.01f, 0.01f, 0.01f});
         c2->Add<ui::Canvas>()->drawOrder = 5;
         // below leaves for the canvas of order 5 while above stays on the first one, so the
         // canvas order decides before the order inside a canvas.
         b->SetParent(c2, true);
     },
     "below"},
    {"a dialog canvas hits first whatever its order",
     [](Node* b, Node*, Node*) {
         Node* dialog = World::Get().CreateObject("Dialog");
         dialog->place().setOwnScale({0.01f, 0.01f, 0.01f});
         auto* c = dialog->Add<ui::Canvas>();
         c->drawLayer = "Dialog";
         c->drawOrder = -49;
         b->SetParent(dialog, true);
     },
     "below"},
};

class HitTesting : public UiTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTesting, PressReachesTheExpectedObject) {
    Node* below = Element("below", {0, 0}, {200, 200});
    Node* group = World::Get().CreateObject("group", canvas);
    Node* above = Element("above", {50, 0}, {200, 200}, group);
    GetParam().setup(below, above, group);
    // below spans canvas x -100 to 100 and above -50 to 150; world x 0.2 is canvas x 20, inside
    // both.
    Node* hit = ui::HitTest(ui::WorldToScreen({0.2f, 0, 0}));
    EXPECT_EQ(hit ? hit->name() : "", GetParam().expect);
}

// GoogleTest takes only letters, digits and underscores in a case name, so "topmost wins" becomes
// topmost_wins. The results must be unique too: two names that differ only in punctuation would
// clash.
INSTANTIATE_TEST_SUITE_P(Ui, HitTesting, ::testing::ValuesIn(kHitCases), [](const auto& p) {
    std::string n = p.param.name;
    for (auto& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// Whether a press above the ads' banner would reach the game: only a dialog drawn over it.
TEST_F(UiTest, OnlyADialogCountsAboveTheBannerLayer) {
    Node* panel = Element("panel", {0, 0}, {200, 200});
    canvas->Get<ui::Canvas>()->drawOrder = 49;
    const Vec2 at = ui::WorldToScreen({0, 0, 0});
    EXPECT_EQ(ui::HitTest(at), panel);
    // The second argument is a layer that the hit must lie above. The default layer stays under
    // the banner even at order 49 and gives null; the dialog layer passes the banner but not the
    // full-screen ad.
    EXPECT_EQ(ui::HitTest(at, ui::kBannerLayer), nullptr);
    canvas->Get<ui::Canvas>()->drawLayer = "Dialog";
    EXPECT_EQ(ui::HitTest(at, ui::kBannerLayer), panel);
    EXPECT_EQ(ui::HitTest(at, ui::kFullscreenAdLayer), nullptr);
}

TEST_F(UiTest, HitTestFollowsRotationAndLeavesTheOutside) {
    Node* bar = Element("bar", {0, 0}, {400, 40});
    // The bar is 4 by 0.4 units, so it reaches 2 along its length and 0.2 across. A point 1.5 out
    // hits along x and misses along y, until the turn by 90 degrees swaps the two.
    EXPECT_EQ(ui::HitTest(ui::WorldToScreen({1.5f, 0, 0})), bar);
    EXPECT_EQ(ui::HitTest(ui::WorldToScreen({0, 1.5f, 0})), nullptr);
    bar->place().setOwnAngles({0, 0, 90});
    EXPECT_EQ(ui::HitTest(ui::WorldToScreen({1.5f, 0, 0})), nullptr);
    EXPECT_EQ(ui::HitTest(ui::WorldToScreen({0, 1.5f, 0})), bar);
}

TEST_F(UiTest, DragGoesToThePressedObjectUntilRelease) {
    Node* knife = Element("point-0", {0, 0}, {100, 100});
    Element("other", {400, 0}, {100, 100});
    auto* pb = knife->Add<ui::PointerBindings>();
    pb->onPointerDown = {Bind("Down")};
    pb->onBeginDrag = {Bind("Begin")};
    pb->onDrag = {Bind("Drag")};
    pb->onEndDrag = {Bind("End")};

    input::PointerDown(At(*knife));
    Frame();
    EXPECT_EQ(rec->got, (Strings{"down point-0"}));
    // Far off the object and over another one: the drag stays with the knife point.
    for (float x : {300.f, 400.f, 400.f}) {
        input::PointerMove(ui::WorldToScreen({x / 100, 0, 0}));
        Frame();
    }
    input::PointerUp();
    Frame();
    // The first move gives both the begin and a drag, so three moves make one begin and three
    // drags. The third move repeats the position 400 and still counts.
    EXPECT_EQ(rec->got, (Strings{"down point-0", "begin point-0", "drag point-0", "drag point-0",
                                 "drag point-0", "end point-0"}));
}

TEST_F(UiTest, PressWithoutMoveIsNoDrag) {
    Node* g = Element("g", {0, 0}, {100, 100});
    auto* pb = g->Add<ui::PointerBindings>();
    pb->onBeginDrag = {Bind("Begin")};
    pb->onEndDrag = {Bind("End")};
    Tap(At(*g));
    EXPECT_TRUE(rec->got.empty());
}

// Each kind of event looks for a handler on its own, from the pressed object upwards, and stops at
// the first one found: a press on child reaches parent but not grand as well. The name recorded is
// that of the object with the handler, not of the one pressed.
TEST_F(UiTest, EventsBubbleToTheNearestAncestorWithAHandler) {
    Node* grand = Element("grand", {0, 0}, {300, 300});
    grand->Add<ui::PointerBindings>()->onPointerDown = {Bind("Down")};
    Node* parent = Element("parent", {0, 0}, {200, 200}, grand);
    parent->Add<ui::PointerBindings>()->onPointerDown = {Bind("Down")};
    Node* child = Element("child", {0, 0}, {50, 50}, parent);
    auto* button = Element("button", {120, 120}, {50, 50}, grand)->Add<ui::Button>();
    button->onClick = {Bind("HitInt", 1)};
    Node* label = Element("label", {0, 0}, {20, 20}, &button->node());

    Tap(At(*child));
    EXPECT_EQ(rec->got, (Strings{"down parent"}));
    rec->got.clear();
    // The label has no handler of its own: the press goes to the grandparent, the click to
    // the button.
    Tap(At(*label));
    EXPECT_EQ(rec->got, (Strings{"down grand", "int 1"}));
}

// Bindings run in list order, each with its own argument, and the listeners follow. The id from
// AddListener removes that one listener and leaves the bindings alone.
TEST_F(UiTest, ButtonBindingsPassTheirArgumentThenListenersRun) {
    Node* target = Element("target", {300, 0}, {10, 10});
    auto* b = Element("btn", {0, 0}, {100, 100})->Add<ui::Button>();
    b->onClick = {Bind("HitInt", 7), Bind("HitObj", Arg{Ref<Node>(target)}),
                  Bind("HitObj", Arg{Ref<Node>(&b->node())})};
    int id = b->AddListener([&] { rec->got.push_back("listener"); });
    Tap(At(b->node()));
    EXPECT_EQ(rec->got, (Strings{"int 7", "obj target", "obj btn", "listener"}));

    rec->got.clear();
    b->RemoveListener(id);
    Tap(At(b->node()));
    EXPECT_EQ(rec->got, (Strings{"int 7", "obj target", "obj btn"}));
}

TEST_F(UiTest, ClickNeedsTheReleaseOverThePressedObject) {
    auto* b = Element("btn", {0, 0}, {100, 100})->Add<ui::Button>();
    b->onClick = {Bind("Hit")};
    input::PointerDown(At(b->node()));
    // World x 4 is canvas x 400, far outside the button's -50 to 50. The three events wait for one
    // Frame, so the release has to be judged by where it happened.
    input::PointerMove(ui::WorldToScreen({4, 0, 0}));
    input::PointerUp();
    Frame();
    EXPECT_TRUE(rec->got.empty());
}

// below is a sibling lying under the button, not its ancestor, so its handler would run only if
// the click fell through. A control that may not react must still stop the click.
TEST_F(UiTest, NonInteractableControlsSwallowTheClickWithoutReacting) {
    Node* below = Element("below", {0, 0}, {200, 200});
    below->Add<ui::PointerBindings>()->onPointerClick = {Bind("Down")};
    Node* panel = World::Get().CreateObject("panel", canvas);
    auto* b = Element("btn", {0, 0}, {100, 100}, panel)->Add<ui::Button>();
    b->onClick = {Bind("Hit")};
    auto* t = Element("tgl", {0, 0}, {50, 50}, panel)->Add<ui::Toggle>();

    b->interactable = false;
    // 30 pixels to the side is still on the button, which reaches 50, but off the toggle lying
    // over it, which reaches 25.
    Tap(At(b->node()) + Vec2{30, 0});
    EXPECT_TRUE(rec->got.empty());

    b->interactable = true;
    // The group is the parent of both controls, so its flag stops them although the button's own
    // flag is true again.
    panel->Add<ui::Group>()->interactable = false;
    Tap(At(b->node()) + Vec2{30, 0});
    Tap(At(t->node()));
    EXPECT_TRUE(rec->got.empty());
    EXPECT_FALSE(t->isOn);

    panel->Get<ui::Group>()->interactable = true;
    Tap(At(b->node()) + Vec2{30, 0});
    EXPECT_EQ(rec->got, (Strings{"hit"}));
}

TEST_F(UiTest, ToggleFlipsAndPassesTheNewValue) {
    auto* t = Element("tgl", {0, 0}, {100, 100})->Add<ui::Toggle>();
    // HitBool is bound without an argument and receives the new state; HitInt brings its own 3 and
    // receives that both times.
    t->onValueChanged = {Bind("HitBool"), Bind("HitInt", 3)};
    std::vector<bool> seen;
    t->AddListener([&](bool on) { seen.push_back(on); });
    Tap(At(t->node()));
    Tap(At(t->node()));
    EXPECT_EQ(rec->got, (Strings{"on", "int 3", "off", "int 3"}));
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    t->SetIsOn(false);  // no change, no call
    EXPECT_EQ(seen.size(), 2u);
}

// The value is the pointer's place along the bar, held within its ends. The bar runs from world x
// -2 to 2, so x 1 gives (1 + 2) / 4 = 0.75 and x 9 gives 1. Neither the press in the middle nor
// the release calls the listener, which leaves two calls.
TEST_F(UiTest, ScrollbarFollowsTheDrag) {
    auto* sb = Element("bar", {0, 0}, {400, 40})->Add<ui::Scrollbar>();
    std::vector<float> seen;
    sb->AddListener([&](float v) { seen.push_back(v); });
    input::PointerDown(ui::WorldToScreen({0, 0, 0}));
    input::PointerMove(ui::WorldToScreen({1, 0, 0}));
    input::PointerMove(ui::WorldToScreen({9, 0, 0}));
    input::PointerUp();
    Frame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0], 0.75f, 1e-4);
    EXPECT_EQ(seen[1], 1.f);
}

// Press and release both arrive before the frame, so looking at the held state once a frame would
// miss the tap. PressCount shows it when compared with a value read earlier.
TEST_F(UiTest, ATapShorterThanAFrameIsOnePressAndOneClick) {
    Node* g = Element("g", {0, 0}, {100, 100});
    auto* pb = g->Add<ui::PointerBindings>();
    pb->onPointerDown = {Bind("Down")};
    pb->onPointerClick = {Bind("Hit")};
    const std::uint32_t before = input::PressCount();
    input::PointerDown(At(*g));
    input::PointerUp();
    Frame();
    EXPECT_EQ(rec->got, (Strings{"down g", "hit"}));
    // Counted although the pointer is no longer held when the frame's behaviours look.
    EXPECT_EQ(input::PressCount(), before + 1);
    EXPECT_FALSE(input::PointerHeld());
}

SDL_Event Mouse(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// SDL gives finger positions as fractions of the window, not pixels: 0.5, 0.5 in 1280 x 720 is the
// same point as the mouse at 640, 360.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// SDL can report a touch a second time as a mouse event, and a mouse press as a touch; the special
// ids mark such copies. The first finger down owns the pointer until it lifts, so of the four
// presses in the list one gets through.
TEST_F(UiTest, OneTouchIsOnePressWhateverSdlMakesUpForIt) {
    Node* g = Element("g", {0, 0}, {100, 100});
    g->Add<ui::PointerBindings>()->onPointerDown = {Bind("Down")};
    const SDL_Event events[] = {
        Finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f),
        Mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 640, 360),  // synthetic: dropped
        Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f),                    // second finger: ignored
        Mouse(SDL_MOUSEBUTTONDOWN, 0, 640, 360),                  // the finger owns the pointer
        Finger(SDL_FINGERUP, 4, 0.5f, 0.5f),
        Mouse(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 640, 360),
    };
    for (auto& e : events) input::HandleSdlEvent(e, 1280, 720);
    Frame();
    EXPECT_EQ(rec->got, (Strings{"down g"}));

    // Made-up events on their own are dropped too.
    rec->got.clear();
    SDL_Event mouseTouch = Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
    mouseTouch.tfinger.touchId = SDL_MOUSE_TOUCHID;
    // HandleSdlEvent returns false for an event it drops, and the empty record after the frame
    // shows that nothing was kept for later either.
    EXPECT_FALSE(
        input::HandleSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 640, 360), 1280, 720));
    EXPECT_FALSE(input::HandleSdlEvent(mouseTouch, 1280, 720));
    Frame();
    EXPECT_TRUE(rec->got.empty());

    input::HandleSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, 0, 640, 360), 1280, 720);
    input::HandleSdlEvent(Mouse(SDL_MOUSEBUTTONUP, 0, 640, 360), 1280, 720);
    Frame();
    EXPECT_EQ(rec->got, (Strings{"down g"}));
}

TEST_F(UiTest, TouchPositionsScaleWithTheWindow) {
    input::HandleSdlEvent(Finger(SDL_FINGERDOWN, 1, 0.25f, 0.5f), 1000, 600);
    Frame();
    // 0.25 * 1000 = 250 and 0.5 * 600 = 300, from the window size passed in with the event. No
    // release is sent, so the pointer stays held.
    EXPECT_EQ(input::PointerPosition(), (Vec2{250, 300}));
    EXPECT_TRUE(input::PointerHeld());
}

// A key press waits for the next Frame, shows during that frame and is gone in the one after.
// Repeats from a held key are refused, so holding it down is one press. KeyBack has the same
// effect without an SDL event.
TEST_F(UiTest, BackKeyIsDownForOneFrame) {
    SDL_Event esc{};
    esc.type = SDL_KEYDOWN;
    esc.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_Event back = esc;
    back.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_Event repeat = esc;
    repeat.key.repeat = 1;
    SDL_Event other = esc;
    other.key.keysym.scancode = SDL_SCANCODE_A;

    for (const SDL_Event* e : {&esc, &back}) {
        EXPECT_TRUE(input::HandleSdlEvent(*e, 1280, 720));
        Frame();
        EXPECT_TRUE(input::BackKeyDown());
        Frame();
        EXPECT_FALSE(input::BackKeyDown());
    }
    EXPECT_FALSE(input::HandleSdlEvent(repeat, 1280, 720));
    EXPECT_FALSE(input::HandleSdlEvent(other, 1280, 720));
    input::KeyBack();
    Frame();
    EXPECT_TRUE(input::BackKeyDown());
}

TEST_F(UiTest, PointerPositionIsThatOfTheEventBeingHandled) {
    Node* g = Element("g", {0, 0}, {100, 100});
    std::vector<Vec2> seen;
    struct Spy : Behaviour {
        // A local struct cannot use the test's own variables, so it reaches the list through this
        // pointer, which must be set before the first drag arrives.
        std::vector<Vec2>* seen = nullptr;
        void Drag() { seen->push_back(input::PointerPosition()); }
    };
    // The binding below names the component and the method by string, so both strings must match
    // the ones registered here.
    Register<Spy>("UiSpy", [](auto& t) { t.Method("Drag", &Spy::Drag); });
    auto* spy = g->Add<Spy>();
    spy->seen = &seen;
    g->Add<ui::PointerBindings>()->onDrag = {Binding{Ref<Node>(g), "UiSpy", "Drag", {}}};
    input::PointerDown(At(*g));
    input::PointerMove({600, 300});
    input::PointerMove({610, 310});
    input::PointerUp();
    Frame();
    // Both moves are handled within one Frame; a handler that saw just the latest pointer state
    // would record 610, 310 twice.
    EXPECT_EQ(seen, (std::vector<Vec2>{{600, 300}, {610, 310}}));
}

}  // namespace
}  // namespace uitest
