/*
 * Gives scene nodes small behaviours of their own: a blink at random intervals, flower particles
 * that outlive a scene change, a draw layer for particles, and a record of where an object
 * started. They do not call one another. Each registers its type, and where it has them its fields
 * and methods, by name. The blink is the only one that runs over time, as a routine started on
 * enable and stopped on disable.
 */
#include "game/core/scene_behaviours.h"

#include "platform/anim/animator.h"
#include "platform/anim/particles.h"
#include "platform/core/guard.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"
#include "platform/ui/graphics.h"

// EyeBlinkControl --------------------------------------------------------------------------

void EyeBlinkControl::OnStart() {
    myImg = node().Get<sw::ui::Image>();
    // Ids 0 to 3 replace curSprs with one of the four sets. Any other id keeps whatever the
    // registered curSprs field already held.
    switch (myId) {
        case 0:
            curSprs = sprs1;
            break;
        case 1:
            curSprs = sprs2;
            break;
        case 2:
            curSprs = sprs3;
            break;
        case 3:
            curSprs = sprs4;
            break;
        default:
            break;
    }
    // myId also picks the position, so a filled myPos needs an entry for it. With an empty list
    // the node stays where it is.
    if (!myPos.empty()) place().setPosition(sw::At(myPos, myId).deref().place().position());
}

void EyeBlinkControl::OnEnable() {
    if (isScriptControl) blink_ = StartRoutine(Blink(sw::random::Range(2.0f, 3.0f)));
}

void EyeBlinkControl::OnDisable() {
    if (isScriptControl) StopRoutine(blink_);
}

sw::Routine EyeBlinkControl::Blink(float delay) {
    // One run per loop: each run draws its own pause before the eyes close.
    struct Frame {
        int index;
        float seconds;
    };
    // Open, half shut, shut, half shut, open: 0.55 seconds in all, with the shut picture held
    // longest. Indexes run from 0 to 2, so curSprs needs at least three sprites.
    static constexpr Frame kFrames[] = {{0, 0.1f}, {1, 0.1f}, {2, 0.2f}, {1, 0.1f}, {0, 0.05f}};
    for (;;) {
        // The pause comes before the first use of myImg and curSprs, which OnStart fills.
        co_await sw::WaitSeconds{delay};
        myImg->setEnabled(true);
        for (const Frame& f : kFrames) {
            ExtensionMethods::SetSprite(&node(), sw::At(curSprs, f.index), 100, true);
            co_await sw::WaitSeconds{f.seconds};
        }
        // The image is off between blinks, so during the pause whatever is drawn beneath it shows.
        myImg->setEnabled(false);
        delay = sw::random::Range(2.0f, 3.0f);
    }
}

void EyeBlinkControl::RegisterType() {
    sw::Register<EyeBlinkControl>("EyeBlinkControl", [](auto& t) {
        t.Field("isScriptControl", &EyeBlinkControl::isScriptControl);
        t.Field("myId", &EyeBlinkControl::myId);
        t.Field("myPos", &EyeBlinkControl::myPos);
        t.Field("curSprs", &EyeBlinkControl::curSprs);
        t.Field("sprs1", &EyeBlinkControl::sprs1);
        t.Field("sprs2", &EyeBlinkControl::sprs2);
        t.Field("sprs3", &EyeBlinkControl::sprs3);
        t.Field("sprs4", &EyeBlinkControl::sprs4);
    });
}

// FlowerParticle ---------------------------------------------------------------------------

void FlowerParticle::OnCreate() {
    // The particle nodes stay off until PlayFlowerParticle turns them on.
    for (auto& p : FlowerP) p->node().SetOn(false);
    sw::World::Get().KeepAcrossScenes(&node());
    // The copy made first survives; every later one removes itself.
    if (sw::World::Get().FindAllByTag("Respawn").size() >= 2) sw::World::Get().Destroy(&node());
}

void FlowerParticle::PlayFlowerParticle() {
    for (auto& p : FlowerP) {
        // The node was turned off in OnCreate, so it is switched on before its particles are told
        // to play.
        p->node().SetOn(true);
        p->Play();
    }
}

void FlowerParticle::RegisterType() {
    sw::Register<FlowerParticle>("FlowerParticle", [](auto& t) {
        t.Field("FlowerP", &FlowerParticle::FlowerP);
        t.Method("PlayFlowerParticle", &FlowerParticle::PlayFlowerParticle);
    });
}

// SortingLayerOrder ------------------------------------------------------------------------

void SortingLayerOrder::OnStart() {
    // Sets the layer once at start; the Particles component must sit on this same node.
    NeedComponent<sw::anim::Particles>(&node()).drawLayer = "Particle";
}

void SortingLayerOrder::RegisterType() {
    sw::Register<SortingLayerOrder>("SortingLayerOrder");
}

// ObjManager -------------------------------------------------------------------------------

void ObjManager::OnStart() {
    // Overwrites any value given to the registered myStartPos field with the node's own position
    // at start. Later moves do not change it.
    myStartPos = place().ownPosition();
}

void ObjManager::RegisterType() {
    sw::Register<ObjManager>("ObjManager", [](auto& t) {
        t.Field("obj", &ObjManager::obj);
        t.Field("btn", &ObjManager::btn);
        t.Field("myImg", &ObjManager::myImg);
        t.Field("myAC", &ObjManager::myAC);
        t.Field("myParticle", &ObjManager::myParticle);
        t.Field("myID", &ObjManager::myID);
        t.Field("myGroup", &ObjManager::myGroup);
        t.Field("myStartPos", &ObjManager::myStartPos);
        t.Field("isDragable", &ObjManager::isDragable);
        t.Field("myParts", &ObjManager::myParts);
    });
}
