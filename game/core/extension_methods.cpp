/*
 * Puts short operations on scene objects on top of the engine's nodes, components and tweens.
 * Nearly all of them resolve their object through Need or NeedComponent first, so a missing one
 * throws before it is touched. List versions apply the single version to one entry after another.
 * Object-to-object moves share MoveBetween, callbacks go through Complete, and both random fills
 * draw through DrawPermutation. No state is kept here between calls: what lasts is in the objects
 * and in the tweens started on them.
 */
#include "game/core/extension_methods.h"

#include <cmath>

#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/core/guard.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/camera.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"

using EM = ExtensionMethods;
using sw::Vec3;

sw::Node& Need(sw::Node* obj) {
    if (!obj) throw sw::MissingReference("reference to a missing scene object");
    return *obj;
}

namespace {

sw::Node& Need(const ObjectRef& r) {
    return r.deref();
}

// Picture extent in world units: pixel size over pixels per unit.
sw::Vec2 Extent(const sw::Sprite& spr) {
    if (!spr) throw sw::MissingReference("reference to a missing picture");
    return {spr->width / spr->pixelsPerUnit, spr->height / spr->pixelsPerUnit};
}

// Draws from the pool without putting back: the pool's order is kept as entries leave it.
void DrawPermutation(std::span<int> ary, std::vector<int> pool) {
    const std::size_t n = pool.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The range shrinks with the pool, so each entry is used exactly once. From {4, 7, 9},
        // draws of 2, 0, 0 give 9, 4, 7. The array needs a slot for each pool entry.
        const int r = sw::random::Range(0, static_cast<int>(pool.size()));
        sw::At(ary, static_cast<long>(i)) = pool[static_cast<std::size_t>(r)];
        pool.erase(pool.begin() + r);
    }
}

void Complete(sw::tween::Handle h, const ObjectRef& ScriptRef, const std::string& onComplete,
              std::optional<int> paramInt) {
    // Checked at the call, so that a missing script object is reported here and not when the tween
    // ends.
    Need(ScriptRef);
    sw::tween::OnComplete(h, ScriptRef, onComplete, paramInt);
}

sw::tween::Handle MoveBetween(sw::Node* obj, const ObjectRef& startPosObj,
                              const ObjectRef& endPosObj, float time, sw::tween::Loop loop) {
    auto& go = Need(obj);
    // Read before obj moves, since the end object could be a child that moves along with it. The
    // target is fixed from here on: moving the end object later does not redirect the tween.
    const Vec3 to = Need(endPosObj).place().position();
    go.SetOn(true);
    go.place().setPosition(Need(startPosObj).place().position());
    return sw::tween::Move(go, to, time, sw::tween::Ease::Linear, loop);
}

}  // namespace

// Showing, hiding and input --------------------------------------------------------------

void EM::Active(Objs obj, bool mode) {
    // A missing entry throws partway through: the objects before it are already switched, those
    // after it are untouched. The other list versions behave the same way.
    for (auto& o : obj) Need(o).SetOn(mode);
}

void EM::Active(Obj obj, bool mode) {
    Need(obj).SetOn(mode);
}

void EM::VisibleObj(Obj obj, bool mode) {
    // The object stays switched on; only its opacity and its response to input change. Unlike
    // EnableDrag, this needs a Group to be there already.
    auto& g = NeedComponent<sw::ui::Group>(obj);
    g.alpha = mode ? 1.f : 0.f;
    g.interactable = mode;
    g.takesPointer = mode;
}

void EM::VisibleObj(Objs obj, bool mode) {
    for (auto& o : obj) VisibleObj(o.get(), mode);
}

void EM::EnableDrag(Obj obj, bool mode) {
    auto& go = Need(obj);
    auto* g = go.Get<sw::ui::Group>();
    // A Group is added on first use, so any object can be made draggable. Its alpha is not set
    // here.
    if (!g) g = go.Add<sw::ui::Group>();
    g->interactable = mode;
    g->takesPointer = mode;
}

void EM::EnableDrag(Objs obj, bool mode) {
    for (auto& o : obj) EnableDrag(o.get(), mode);
}

void EM::EnableAnimation(Obj obj, bool mode) {
    NeedComponent<sw::anim::Animator>(obj).setEnabled(mode);
}

void EM::Play(Obj obj, const std::string& StateName, bool Visible) {
    auto& ac = NeedComponent<sw::anim::Animator>(obj);
    // obj needs no check of its own, because NeedComponent has already thrown for a null one.
    // Several methods below rely on the same order.
    obj->SetOn(Visible);
    ac.setEnabled(true);
    // Called even if the state is already playing, unlike CommonManager::EyeControl, which leaves
    // a running state alone.
    ac.Play(StateName, 0, 0);
}

void EM::HideHand(Obj obj) {
    // Ends the looping tween that arrowhandAnim starts; hiding the object is a separate step.
    sw::tween::KillAll(Need(obj));
    obj->SetOn(false);
}

void EM::HAdHideAndSetDefaultPos(Obj obj) {
    HAdHideAndSetPos(obj, {-370, -180});
}

void EM::HAdHideAndSetPos(Obj obj, sw::Vec2 pos) {
    NeedComponent<sw::ui::Rect>(obj).setOffset(pos);
    obj->SetOn(false);
}

void EM::SetPositionAndVisible(Obj obj, Target targetObj, bool visible) {
    // Placed before it is switched, so that a hidden object does not appear at its old position
    // first.
    SetPosition(obj, targetObj);
    obj->SetOn(visible);
}

// Place, scale and rotation -------------------------------------------------------------

void EM::SetPosition(Obj obj, Vec3 Pos) {
    Need(obj).place().setPosition(Pos);
}

void EM::SetPosition(Obj obj, Target targetObj) {
    SetPosition(obj, Need(targetObj).place().position());
}

void EM::SetPosition(Obj obj, float posX, float posY, float posZ) {
    SetPosition(obj, Vec3{posX, posY, posZ});
}

void EM::SetLocalPosition(Obj obj, Vec3 Pos) {
    Need(obj).place().setOwnPosition(Pos);
}

void EM::SetLocalPosition(Obj obj, float posX, float posY, float posZ) {
    SetLocalPosition(obj, Vec3{posX, posY, posZ});
}

Vec3 EM::GetPosition(Obj obj) {
    return Need(obj).place().position();
}

Vec3 EM::GetLocalPosition(Obj obj) {
    return Need(obj).place().ownPosition();
}

void EM::SetScale(Obj obj, float scaleValue) {
    SetScale(obj, scaleValue, scaleValue, scaleValue);
}

void EM::SetScale(Obj obj, float scaleValueX, float scaleValueY, float scaleValueZ) {
    Need(obj).place().setOwnScale({scaleValueX, scaleValueY, scaleValueZ});
}

void EM::SetScale(Obj obj, Target targetObj) {
    // Copies the object's own scale, not its size on screen: under parents of different scale the
    // two can still look different.
    Need(obj).place().setOwnScale(Need(targetObj).place().ownScale());
}

Vec3 EM::GetScale(Obj obj) {
    return Need(obj).place().ownScale();
}

Vec3 EM::GetScale(Objs obj) {
    // A sum over the list, not an average: two objects at scale 1 and 2 give 3 on each axis.
    Vec3 sum;
    for (auto& o : obj) sum += Need(o).place().ownScale();
    return sum;
}

void EM::SetRotation(Obj obj, float rotValueX, float rotValueY, float rotValueZ) {
    Need(obj).place().setAngles({rotValueX, rotValueY, rotValueZ});
}

void EM::SetRotation(Obj obj, Target targetObj) {
    Need(obj).place().setRotation(Need(targetObj).place().rotation());
}

void EM::SetPivot(Obj obj, Target targetObj) {
    NeedComponent<sw::ui::Rect>(obj).pivot =
        NeedComponent<sw::ui::Rect>(targetObj.get()).pivot;
}

void EM::getMousePosition(Obj obj) {
    auto& go = Need(obj);
    // Looked up on every call: the camera belongs to the scene that is loaded now.
    auto& cam = NeedComponent<sw::Camera>(sw::World::Get().Find("Main Camera"));
    const sw::Vec2 p = sw::input::PointerPosition();
    // Moves obj to the pointer and returns nothing. The pointer has only x and y, so the camera is
    // given a fixed third coordinate of 100 for every object.
    go.place().setPosition(cam.ScreenToWorld({p.x, p.y, 100}));
}

float EM::getDistance(Obj obj, Target targetObj) {
    // Depth counts here, whereas CheckHit compares x and y only.
    return Vec3::Distance(Need(obj).place().position(), Need(targetObj).place().position());
}

bool EM::CheckHit(Obj obj, Target targetObj, float maxX, float maxY) {
    const Vec3 a = Need(obj).place().position();
    const Vec3 b = Need(targetObj).place().position();
    // The limits reach to either side of obj and are exclusive: with maxX = 50, a target 49 to the
    // left or right is within reach and one at exactly 50 is not.
    return std::abs(b.x - a.x) < maxX && std::abs(b.y - a.y) < maxY;
}

// Pictures, image elements and opacity --------------------------------------------------

EM::Obj EM::SetSprite(Obj obj, const sw::Sprite& spr, float ratio, bool visible) {
    auto& img = NeedComponent<sw::ui::Image>(obj);
    auto& rt = NeedComponent<sw::ui::Rect>(obj);
    // The picture is checked before anything is written, so a missing one leaves the element as it
    // was.
    const sw::Vec2 e = Extent(spr);
    img.sprite = spr;
    // The ratio is layout units per world unit. A 200 by 100 picture at 100 pixels per unit has an
    // extent of 2 by 1, and a ratio of 100 makes it 200 by 100.
    rt.size = e * ratio;
    obj->SetOn(visible);
    return obj;
}

EM::Objs EM::SetSprite(Objs obj, const sw::Sprite& spr, float ratio, bool visible) {
    for (auto& o : obj) SetSprite(o.get(), spr, ratio, visible);
    return obj;
}

sw::Sprite EM::GetSprite(Obj obj) {
    return NeedComponent<sw::ui::Image>(obj).sprite;
}

void EM::SetColor(Obj obj, sw::Color targetColor) {
    NeedComponent<sw::ui::Image>(obj).color = targetColor;
}

float EM::getAlpha(Obj obj) {
    return NeedComponent<sw::ui::Group>(obj).alpha;
}

float EM::getAlpha(Objs obj) {
    // The total, not the mean: three groups at full opacity give 3, and an empty list gives 0.
    float sum = 0;
    for (auto& o : obj) sum += getAlpha(o.get());
    return sum;
}

void EM::setAlpha(Obj obj, float alpha) {
    NeedComponent<sw::ui::Group>(obj).alpha = alpha;
}

void EM::setAlpha(Objs obj, float alpha) {
    for (auto& o : obj) setAlpha(o.get(), alpha);
}

void EM::FadeTo(Obj obj, float startVal, float endVal, float time) {
    auto& img = NeedComponent<sw::ui::Image>(obj);
    obj->SetOn(true);
    // The fade acts on the image's render opacity, not on the alpha of a Group, so getAlpha does
    // not report its progress. The start value is set first, for the fade to run from there.
    img.SetRenderOpacity(startVal);
    img.CrossFadeAlpha(endVal, time, true);
}

void EM::FadeTo(Objs obj, float startVal, float endVal, float time) {
    for (auto& o : obj) FadeTo(o.get(), startVal, endVal, time);
}

// Tweens -----------------------------------------------------------------------------------

void EM::arrowhandAnim(Obj obj, Target startPosObj, Target endPosObj, float time) {
    // Restarts from the beginning each time it arrives and so has no end of its own; HideHand
    // stops it.
    MoveBetween(obj, startPosObj, endPosObj, time, sw::tween::Loop::Restart);
}

void EM::moveTo(Obj obj, Target startPosObj, Target endPosObj, float time) {
    MoveBetween(obj, startPosObj, endPosObj, time, sw::tween::Loop::Once);
}

void EM::moveTo(Obj obj, Target startPosObj, Target endPosObj, float time, Target ScriptRef,
                const std::string& onComplete) {
    // nullopt tells a callback without an argument from one that is passed 0.
    Complete(MoveBetween(obj, startPosObj, endPosObj, time, sw::tween::Loop::Once), ScriptRef,
             onComplete, std::nullopt);
}

void EM::moveTo(Obj obj, Target startPosObj, Target endPosObj, float time, Target ScriptRef,
                const std::string& onComplete, int paramInt) {
    Complete(MoveBetween(obj, startPosObj, endPosObj, time, sw::tween::Loop::Once), ScriptRef,
             onComplete, paramInt);
}

void EM::moveTo(Obj obj, Target startPosObj, Vec3 Position, float time) {
    auto& go = Need(obj);
    // This version does not switch obj on, unlike the moves between two objects.
    go.place().setPosition(Need(startPosObj).place().position());
    sw::tween::Move(go, Position, time);
}

void EM::resetObjPos(Obj obj, Vec3 Position, bool /*HideAfterAnim*/) {
    // With obj as its own start, the move begins wherever the object is now.
    moveTo(obj, ObjectRef(obj), Position, 0.3f);
}

void EM::scaleTo(Obj obj, float x, float y, float z, float time) {
    sw::tween::Scale(Need(obj), {x, y, z}, time);
}

void EM::scaleTo(Obj obj, float x, float y, float z, float time, Target ScriptRef,
                 const std::string& onComplete) {
    Complete(sw::tween::Scale(Need(obj), {x, y, z}, time), ScriptRef, onComplete, std::nullopt);
}

void EM::scaleTo(Obj obj, float x, float y, float z, float time, Target ScriptRef,
                 const std::string& onComplete, int paramInt) {
    Complete(sw::tween::Scale(Need(obj), {x, y, z}, time), ScriptRef, onComplete, paramInt);
}

void EM::scaleToLoop(Obj obj, float x, float y, float z, float time) {
    // Swings back and forth without end, so it has to be stopped from outside, for example by
    // HideHand.
    sw::tween::Scale(Need(obj), {x, y, z}, time, sw::tween::Ease::Linear,
                     sw::tween::Loop::PingPong);
}

void EM::popUp(Obj obj, float StartScale, float endScale, float time) {
    // The tween runs from the scale obj has when it starts, so the start scale is set first. This
    // call also throws for a null obj before it is dereferenced below.
    SetScale(obj, StartScale);
    sw::tween::Scale(*obj, {endScale, endScale, endScale}, time, sw::tween::Ease::Spring);
}

// Arrays, groups and numbers --------------------------------------------------------------

std::span<int> EM::GenerateRandArray(std::span<int> ary, int maxN) {
    // Zero means the whole array: five slots get 0 to 4 in random order. With maxN = 3, only the
    // first three slots are written; maxN must not exceed the size.
    const int n = maxN == 0 ? static_cast<int>(ary.size()) : maxN;
    std::vector<int> pool;
    for (int i = 0; i < n; ++i) pool.push_back(i);
    DrawPermutation(ary, std::move(pool));
    return ary;
}

std::span<int> EM::ShuffleArray(std::span<int> ary) {
    // Draws from a copy, because the array is overwritten while the draw goes on. Repeated values
    // are kept as often as they occur.
    DrawPermutation(ary, std::vector<int>(ary.begin(), ary.end()));
    return ary;
}

void EM::getObjectsFromGroup(ObjectRefs& obj, Target objGroup) {
    auto& group = Need(objGroup);
    // The list is filled in place and must already have a slot for each child; slots beyond the
    // last child keep their old entries.
    for (int i = 0; i < group.childCount(); ++i)
        sw::At(obj, i) = group.child(static_cast<std::size_t>(i));
}

void EM::getObjectsFromGroup(Obj obj, ObjectRefs& objArr) {
    getObjectsFromGroup(objArr, ObjectRef(obj));
}

int EM::Length(Obj obj) {
    return Need(obj).childCount();
}

float EM::SetRange(Obj, float Value, float orgStartLimit, float orgEndLimit) {
    // Gives the position within the limits as a fraction: 15 between 10 and 20 is 0.5. Nothing is
    // clamped, so 25 gives 1.5. The two limits must differ.
    return (Value - orgStartLimit) / (orgEndLimit - orgStartLimit);
}

float EM::SetRange(Obj, float Value, float orgStartLimit, float orgEndLimit, float newStartLimit,
                   float newEndLimit) {
    // Maps one range onto another, also without clamping: 15 from 10..20 onto 100..200 gives 5 *
    // 100 / 10 + 100 = 150. The new range may run downwards: 12 onto 200..100 gives 180.
    return (Value - orgStartLimit) * (newEndLimit - newStartLimit) / (orgEndLimit - orgStartLimit) +
           newStartLimit;
}
