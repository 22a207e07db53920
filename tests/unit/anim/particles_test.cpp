/*
 * Emits particles from a Particles component and checks how many are alive, when emission ends and
 * what is drawn. Effect builds a placed emitter with short, known settings; a test then adjusts
 * it, calls Emit for a fixed number or Play for a steady stream, steps frames, and reads
 * particleCount or the items from ui::CollectDraws.
 */
#include "platform/anim/particles.h"

#include "platform/core/random.h"
#include "platform/ui/draw.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"
#include "tests/unit/anim/anim_fixture.h"

namespace animtest {
namespace {

using anim::Particles;

class ParticleEffects : public AnimTest {
  protected:
    // playOnCreate, lifetime and rate are set before Place, so they already hold when the object
    // enters the world.
    Particles* Effect(bool playOnCreate = false) {
        Node* go = World::Get().NewObject("Effect", World::Get().activeScene(), nullptr);
        auto* p = go->Add<Particles>();
        p->playOnCreate = playOnCreate;
        p->lifetime = 0.5f;
        p->rate = 20;
        World::Get().Place(go);
        return p;
    }
};

struct EmitCase {
    const char* name;
    int emit;
    int max;
    int expect;
};
const EmitCase kEmits[] = {{"Some", 5, 100, 5}, {"CappedByMax", 12, 10, 10}, {"None", 0, 100, 0}};

class ParticleEmit : public ParticleEffects, public ::testing::WithParamInterface<EmitCase> {};

// Emit works without Play and does not start the effect. The maximum caps the request: 12 asked
// with room for 10 gives 10.
TEST_P(ParticleEmit, EmitCreatesThatManyUpToTheMaximum) {
    Particles* p = Effect();
    p->maxParticles = GetParam().max;
    p->Emit(GetParam().emit);
    EXPECT_EQ(p->particleCount(), GetParam().expect);
    EXPECT_FALSE(p->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Anim, ParticleEmit, ::testing::ValuesIn(kEmits),
                         [](const auto& i) { return i.param.name; });

TEST_F(ParticleEffects, ParticlesExpireAfterTheirLifetime) {
    Particles* p = Effect();
    p->Emit(4);
    // 29 frames are 0.483 s and 31 are 0.517 s, on either side of the 0.5 s lifetime. Frame 30 is
    // left unchecked, as rounding could decide it either way.
    Frames(29, 1 / 60.);
    EXPECT_EQ(p->particleCount(), 4);
    Frames(2, 1 / 60.);
    EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(ParticleEffects, PlayEmitsAtTheRateAndStopEndsEmission) {
    Particles* p = Effect();
    // Long enough that no particle expires during the test, so the count shows emission alone: 20
    // a second for one second.
    p->lifetime = 10;
    p->Play();
    EXPECT_TRUE(p->isPlaying());
    Frames(4, 0.25);
    EXPECT_EQ(p->particleCount(), 20);
    p->Stop();
    EXPECT_FALSE(p->isPlaying());
    Frames(4, 0.25);
    EXPECT_EQ(p->particleCount(), 20);  // the ones out live on
}

TEST_F(ParticleEffects, PlayOnCreateBurstAndDuration) {
    auto* p = Effect(true);
    p->burst = 3;
    p->duration = 0.5f;
    p->lifetime = 10;
    p->Play();  // restarts: the burst comes again, the duration counts from now
    EXPECT_EQ(p->particleCount(), 3);
    Frames(2, 0.25);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->particleCount(), 3 + 5);
}

TEST_F(ParticleEffects, ParticlesFlyFromTheEmitterInItsDirection) {
    Particles* p = Effect();
    p->place().setPosition({2, 1, 0});
    p->direction = 90;
    p->spread = 0;
    // Equal speeds and no spread take chance out of it: 4 units a second for 0.25 s is one unit,
    // straight up at 90 degrees, from (2, 1) to (2, 2).
    p->startSpeedMin = p->startSpeedMax = 4;
    p->Emit(1);
    p->place().setPosition({-5, 0, 0});  // particles already out stay in world space
    Frames(1, 0.25);
    std::vector<render::DrawItem> items;
    ui::CollectDraws(items);
    ASSERT_EQ(items.size(), 1u);
    // A world unit is 100 pixels and the origin is drawn at (640, 360), with y growing downwards,
    // hence the minus for an upward move.
    EXPECT_NEAR(items[0].position.x, 640 + 200, 1e-3);
    EXPECT_NEAR(items[0].position.y, 360 - 200, 1e-3);  // one unit up from y = 1
}

TEST_F(ParticleEffects, SameSeedSameEffect) {
    auto run = [this] {
        random::Seed(42);
        Particles* p = Effect();
        p->Emit(6);
        Frames(3, 0.1);
        std::vector<render::DrawItem> items;
        ui::CollectDraws(items);
        std::vector<float> xy;
        for (auto& d : items) xy.insert(xy.end(), {d.position.x, d.position.y});
        // Clears the first effect, whose particles would otherwise be drawn in the second run as
        // well.
        World::Reset();
        return xy;
    };
    auto first = run();
    EXPECT_EQ(first.size(), 12u);
    EXPECT_EQ(first, run());
}

TEST_F(ParticleEffects, DrawInTheParticleLayerAboveImagesAndFadeOut) {
    Node* canvas = Make("Canvas");
    canvas->place().setOwnScale({0.01f, 0.01f, 0.01f});
    canvas->Add<ui::Canvas>();
    Node* img = Make("Picture", canvas);
    img->Add<ui::Rect>();
    img->Add<ui::Image>();
    Particles* p = Effect();
    p->drawLayer = "Particle";
    p->sizeStart = 0.2f;
    p->sizeEnd = 0.6f;
    p->Emit(1);
    Frames(15, 1 / 60.);  // half its lifetime
    std::vector<render::DrawItem> items;
    ui::CollectDraws(items);
    ASSERT_EQ(items.size(), 2u);
    const auto& image = items[0];  // the canvas comes first in hierarchy order
    const auto& dot = items[1];
    EXPECT_GT(dot.layer, image.layer);
    EXPECT_NEAR(dot.opacity, 0.5f, 1e-3);
    // Half way from 0.2 to 0.6 is 0.4 units, or 40 pixels.
    EXPECT_NEAR(dot.size.x, 40.f, 1e-2);
}

TEST_F(ParticleEffects, HidingTheObjectStopsAndClearsIt) {
    Particles* p = Effect();
    p->Play();
    Frames(2, 0.25);
    // Makes sure there is something to clear, or the zero below would prove nothing.
    ASSERT_GT(p->particleCount(), 0);
    p->node().SetOn(false);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->particleCount(), 0);
}

}  // namespace
}  // namespace animtest
