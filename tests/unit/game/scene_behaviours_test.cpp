// Eye blinks, the persistent flower effect, the particle layer and the data record.
#include "game/core/scene_behaviours.h"

#include <gtest/gtest.h>

#include "core_fixture.h"
#include "platform/anim/particles.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/graphics.h"

namespace {

using gametest::GameTest;

// Builds eye objects whose frames are sprites with distinct names, so a test reads the shown frame
// from the image's sprite name. The object is switched on only after its fields are set, because
// the control may use them as soon as it wakes.
class BehavioursTest : public GameTest {
  protected:
    EyeBlinkControl* MakeEyes(bool scripted, int id) {
        auto* go = MakeUi("Eyes");
        go->Add<sw::ui::Image>()->sprite = first;
        go->SetOn(false);  // configured before it wakes, as a scene file would
        auto* e = go->Add<EyeBlinkControl>();
        e->isScriptControl = scripted;
        e->myId = id;
        // The two sets carry different prefixes, so the recorded names also show which set was
        // picked: with myId 1 the blink test sees only b frames.
        e->sprs1 = {Pic(10, 10, "a0"), Pic(10, 10, "a1"), Pic(10, 10, "a2")};
        e->sprs2 = {Pic(10, 10, "b0"), Pic(10, 10, "b1"), Pic(10, 10, "b2")};
        go->SetOn(true);
        return e;
    }
    static const std::string& Shown(EyeBlinkControl* e) {
        return e->node().Get<sw::ui::Image>()->sprite->name;
    }
    sw::Sprite first = Pic(10, 10, "open");
};

TEST_F(BehavioursTest, EyesWithoutScriptControlNeverChange) {
    auto* e = MakeEyes(false, 1);
    Seconds(8);
    EXPECT_EQ(Shown(e), "open");
    EXPECT_EQ(e->curSprs.size(), 3u) << "the frame set is still chosen";
}

TEST_F(BehavioursTest, ScriptedEyesBlinkThroughTheirSetAndStopWhenDisabled) {
    auto* e = MakeEyes(true, 1);
    auto* img = e->node().Get<sw::ui::Image>();
    std::vector<std::string> seen;
    for (int i = 0; i < 60 * 4; ++i) {
        Frames(1);
        // A name is stored only when it differs from the last one, which folds 240 frames into the
        // order of the pictures.
        if (seen.empty() || seen.back() != Shown(e)) seen.push_back(Shown(e));
    }
    // The first entry is the sprite from before the blink. The frames then run up to b2 and back
    // down to b0, without showing b2 twice.
    EXPECT_EQ(seen, (std::vector<std::string>{"open", "b0", "b1", "b2", "b1", "b0"}));
    EXPECT_FALSE(img->enabled()) << "the eyes are not drawn between blinks";
    e->setEnabled(false);
    // The blink left b0 in the image, so the open sprite is put back by hand. A blink that still
    // ran after disabling would replace it and change the name.
    img->sprite = first;
    Seconds(4);
    EXPECT_EQ(Shown(e), "open");
}

TEST_F(BehavioursTest, EyesStandOnTheirPlace) {
    auto* spot0 = Make("spot0");
    auto* spot1 = Make("spot1");
    // Only spot1 is moved, so reaching this position shows that myId 1 selects entry 1 of myPos.
    spot1->place().setPosition({3, -2, 0});
    auto* go = MakeUi("Eyes");
    go->Add<sw::ui::Image>();
    go->SetOn(false);
    auto* e = go->Add<EyeBlinkControl>();
    e->myId = 1;
    e->myPos = {spot0, spot1};
    go->SetOn(true);
    Frames(1);
    EXPECT_EQ(go->place().position(), (sw::Vec3{3, -2, 0}));
}

TEST_F(BehavioursTest, TheFlowerObjectIsKeptOnceAcrossLoads) {
    WriteScene("Garden", R"({"objects": [{"name": "FlowerParticle", "tag": "Respawn",
        "components": [{"type": "FlowerParticle", "FlowerP": ["FlowerParticle/Petals"]}],
        "children": [{"name": "Petals", "components": [{"type": "Particles"}]}]}]})");
    ASSERT_EQ(sw::scenes::LoadNow("Garden"), "");
    auto* firstFlower = sw::World::Get().FindAny("FlowerParticle");
    ASSERT_NE(firstFlower, nullptr);
    EXPECT_FALSE(firstFlower->child(0)->on()) << "effects wait hidden";
    // Each load brings in another flower object from the scene. The count shows that one is left,
    // and the pointer comparison shows that it is the first one, not a newcomer.
    for (int load = 0; load < 2; ++load) {
        ASSERT_EQ(sw::scenes::LoadNow("Garden"), "");
        Frames(1);
        auto flowers = sw::World::Get().FindAll<FlowerParticle>(true);
        ASSERT_EQ(flowers.size(), 1u);
        EXPECT_EQ(&flowers[0]->node(), firstFlower);
    }
    firstFlower->Get<FlowerParticle>()->PlayFlowerParticle();
    auto* petals = firstFlower->child(0)->Get<sw::anim::Particles>();
    EXPECT_TRUE(petals->node().on());
    EXPECT_TRUE(petals->isPlaying());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(BehavioursTest, ParticlesGoToTheirLayerAndDataRemembersItsPlace) {
    auto* fx = Make("Sparkle");
    auto* ps = fx->Add<sw::anim::Particles>();
    fx->Add<SortingLayerOrder>();
    auto* tool = Make("Tool", fx);
    // The position is set before the component is added and the frame runs, so it is already there
    // to be recorded as myStartPos.
    tool->place().setOwnPosition({1, 2, 0});
    auto* data = tool->Add<ObjManager>();
    Frames(1);
    EXPECT_EQ(ps->drawLayer, "Particle");
    EXPECT_EQ(data->myStartPos, (sw::Vec3{1, 2, 0}));
}

}  // namespace
