/*
 * Checks the draw items collected from the scene: their place in reference pixels, opacity, font
 * size and layer, and how fades move on with time. Each test builds elements on a canvas, changes
 * settings and collects the items afresh. Canvas points count from the middle with y up, while
 * items count from the top left of 1280 x 720 with y down. Where there are several items, the
 * tests tell them apart by index, in hierarchy order, with the immediate GUI's items after the
 * scene's.
 */
#include "platform/ui/draw.h"
#include "platform/time/clock.h"
#include "platform/ui/gui.h"
#include "tests/unit/ui/ui_fixture.h"

namespace uitest {
namespace {

std::vector<render::DrawItem> Draws() {
    std::vector<render::DrawItem> out;
    ui::CollectDraws(out);
    return out;
}

TEST_F(UiTest, ImagesDrawInReferencePixelsWithTheirSettings) {
    Node* g = Element("g", {100, 50}, {200, 80});
    g->place().setOwnAngles({0, 0, 30});
    auto* img = g->Get<ui::Image>();
    img->color = {1, 0, 0, 0.5f};
    img->fillMethod = ui::FillMethod::Horizontal;
    img->fillAmount = 0.25f;
    auto items = Draws();
    ASSERT_EQ(items.size(), 1u);
    const auto& d = items[0];
    EXPECT_EQ(d.kind, render::DrawKind::Rect);  // no picture: a plain rectangle
    // The middle of the canvas is 640, 360, so x is 640 + 100 = 740, and y is 360 - 50 = 310
    // because the axis turns over.
    EXPECT_NEAR(d.position.x, 740, 1e-3);
    EXPECT_NEAR(d.position.y, 310, 1e-3);
    EXPECT_NEAR(d.size.x, 200, 1e-3);
    EXPECT_NEAR(d.size.y, 80, 1e-3);
    EXPECT_NEAR(d.rotation, -30, 1e-3);  // counter-clockwise in the world is clockwise negative
    EXPECT_EQ(d.color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(d.fill, render::FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(d.fillAmount, 0.25f);
}

TEST_F(UiTest, PivotMovesTheRectangleAroundThePosition) {
    Node* g = Element("g", {0, 0}, {200, 100});
    g->Get<ui::Rect>()->pivot = {0, 0};  // bottom-left corner at the centre
    auto items = Draws();
    ASSERT_EQ(items.size(), 1u);
    // An item's position is the centre of its rectangle, not the pivot: with the bottom-left
    // corner at 640, 360 and half sizes of 100 and 50, the centre is 740, 310.
    EXPECT_NEAR(items[0].position.x, 740, 1e-3);
    EXPECT_NEAR(items[0].position.y, 310, 1e-3);
}

TEST_F(UiTest, OpacityIsGroupAlphasTimesRenderOpacity) {
    Node* outer = World::Get().CreateObject("outer", canvas);
    outer->Add<ui::Group>()->alpha = 0.5f;
    Node* inner = World::Get().CreateObject("inner", outer);
    inner->Add<ui::Group>()->alpha = 0.5f;
    auto* img = Element("g", {0, 0}, {10, 10}, inner)->Get<ui::Image>();
    img->SetRenderOpacity(0.8f);
    auto items = Draws();
    ASSERT_EQ(items.size(), 1u);
    // 0.5 * 0.5 from the two groups, times the image's own 0.8. GroupAlpha below leaves out that
    // last factor.
    EXPECT_FLOAT_EQ(items[0].opacity, 0.2f);
    EXPECT_FLOAT_EQ(ui::GroupAlpha(img->node()), 0.25f);
}

TEST_F(UiTest, HiddenAndDisabledElementsDrawNothing) {
    Node* a = Element("a", {0, 0}, {10, 10});
    Node* b = Element("b", {0, 0}, {10, 10});
    a->SetOn(false);
    b->Get<ui::Image>()->setEnabled(false);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(UiTest, CrossFadeInRealTimeIgnoresAPausedClock) {
    auto* img = Element("g", {0, 0}, {10, 10})->Get<ui::Image>();
    img->SetRenderOpacity(0);
    img->CrossFadeAlpha(1, 0.5f, true);
    time::SetTimeScale(0);
    // 15 frames bring the 0.5 s fade to its half, which makes a frame 1/60 s. The 30 frames after
    // them run past the end, where the opacity must stop at 1.
    for (int i = 0; i < 15; ++i) Frame();
    EXPECT_NEAR(img->renderOpacity(), 0.5f, 0.02f);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FLOAT_EQ(img->renderOpacity(), 1.f);
}

TEST_F(UiTest, CrossFadeInGameTimeWaitsForAPausedClock) {
    auto* img = Element("g", {0, 0}, {10, 10})->Get<ui::Image>();
    img->CrossFadeAlpha(0, 0.5f, false);
    time::SetTimeScale(0);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_FLOAT_EQ(img->renderOpacity(), 1.f);
    time::SetTimeScale(1);
    // Nothing of the fade was used up during the pause: 30 frames of 1/60 s make the 0.5 s, and
    // one is to spare.
    for (int i = 0; i < 31; ++i) Frame();
    EXPECT_FLOAT_EQ(img->renderOpacity(), 0.f);
}

TEST_F(UiTest, TextScalesWithTheCanvasAndKeepsItsAlignment) {
    Node* g = World::Get().CreateObject("label", canvas);
    g->Add<ui::Rect>()->size = {300, 60};
    auto* t = g->Add<ui::Text>();
    t->text = "Hello";
    t->fontSize = 30;
    t->alignment = ui::TextAnchor::MiddleRight;
    // Twice the usual 0.01, so lengths on the canvas double in reference pixels: font size 30
    // gives 60 and width 300 gives 600.
    canvas->place().setOwnScale({0.02f, 0.02f, 0.02f});
    auto items = Draws();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, render::DrawKind::Text);
    EXPECT_FLOAT_EQ(items[0].fontSize, 60);
    EXPECT_NEAR(items[0].size.x, 600, 1e-3);
    EXPECT_EQ(items[0].hAlign, render::HAlign::Right);
    EXPECT_EQ(items[0].vAlign, render::VAlign::Middle);
}

// A component that supplies its own draw item. It has to turn its world position into reference
// pixels and carry the group alpha over into the opacity itself before handing the item to Add.
struct Sparkles : Behaviour, ui::Drawable {
    void CollectDraws(ui::DrawContext& ctx) override {
        render::DrawItem d;
        d.position = ctx.WorldToReference(ctx.object().place().position());
        d.size = {4, 4};
        d.opacity = ctx.groupAlpha();
        ctx.Add(d);
    }
};

TEST_F(UiTest, TheParticleLayerDrawsAndSortsAboveTheDefaultOne) {
    auto* fx = World::Get().CreateObject("fx")->Add<Sparkles>();
    Element("over", {0, 0}, {10, 10});
    auto items = Draws();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].layer, items[1].layer);  // default layer: hierarchy order
    fx->drawLayer = "Particle";
    // Collected again with no frame between, so a changed layer name must take effect at once.
    items = Draws();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_GT(items[1].layer, items[0].layer);  // fx comes after the canvas in the hierarchy
    fx->setEnabled(false);
    EXPECT_EQ(Draws().size(), 1u);
}

// The draw layers in the order a player sees them: a default canvas at its highest order, a
// particle effect, the ads' banner, a dialog canvas at its lowest order (with an effect of its
// own that stays on it), a full-screen ad.
TEST_F(UiTest, ADialogCanvasDrawsOverParticlesAndTheBannerButUnderAFullScreenAd) {
    canvas->Get<ui::Canvas>()->drawOrder = 49;
    Element("game", {0, 0}, {10, 10});
    auto* fx = World::Get().CreateObject("fx")->Add<Sparkles>();
    fx->drawLayer = "Particle";
    Node* dialog = World::Get().CreateObject("Dialog");
    dialog->place().setOwnScale({0.01f, 0.01f, 0.01f});
    auto* c = dialog->Add<ui::Canvas>();
    c->drawLayer = "Dialog";
    c->drawOrder = -49;
    Element("panel", {0, 0}, {10, 10}, dialog);
    World::Get().CreateObject("glint", dialog)->Add<Sparkles>();
    auto items = Draws();
    ASSERT_EQ(items.size(), 4u);  // game, fx, panel, glint in hierarchy order
    EXPECT_LT(items[0].layer, items[1].layer);
    EXPECT_LT(items[1].layer, ui::kBannerLayer);
    EXPECT_LT(ui::kBannerLayer, items[2].layer);
    EXPECT_EQ(items[3].layer, items[2].layer);
    EXPECT_LT(items[2].layer, ui::kFullscreenAdLayer);
}

// One call both shows the button and asks about it: Button returns true for a completed tap, and
// the count goes up right there.
struct DebugPanel : Behaviour {
    int presses = 0;
    void OnDebugGui() override {
        ui::gui::Label({10, 10, 200, 30}, "fps", 20);
        if (ui::gui::Button({10, 50, 100, 40}, "Skip", 20)) ++presses;
    }
};

TEST_F(UiTest, ImmediateGuiButtonsSeeTapsAndDrawAfterTheScene) {
    auto* panel = World::Get().CreateObject("panel")->Add<DebugPanel>();
    Element("scene", {0, 0}, {10, 10});
    Frame();
    auto items = Draws();
    ASSERT_EQ(items.size(), 4u);  // the scene's image, then label, button back and caption
    EXPECT_FALSE(items[0].screenSpace);
    EXPECT_TRUE(items[1].screenSpace && items[2].screenSpace && items[3].screenSpace);
    EXPECT_EQ(items[3].text, "Skip");

    // The button spans x 10 to 110 and y 50 to 90 in window pixels, so 50, 70 is inside.
    Tap({50, 70});
    EXPECT_EQ(panel->presses, 1);
    input::PointerDown({50, 70});  // released outside
    input::PointerMove({300, 300});
    input::PointerUp();
    Frame();
    // y 10 lies above the button, on the label. Neither this tap nor the press let go at 300, 300
    // counts, so the total stays 1.
    Tap({50, 10});
    EXPECT_EQ(panel->presses, 1);
}

}  // namespace
}  // namespace uitest
