// Helpers every game script uses on scene objects: showing and input, place and scale,
// pictures and the two opacities, tweens, following the pointer, hit tests and permutations.
// They check nothing: a missing object or component throws, and the engine's handler guard
// reports it and abandons the handler in progress.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

using ObjectRef = sw::Ref<sw::Node>;
using ObjectRefs = std::vector<ObjectRef>;

class ExtensionMethods {
  public:
    using Obj = sw::Node*;
    // Other objects are taken as references so that a raw pointer or a scene field both fit.
    using Target = const ObjectRef&;
    using Objs = const ObjectRefs&;

    // Showing, hiding and input.
    static void Active(Objs obj, bool mode);
    static void Active(Obj obj, bool mode);
    static void VisibleObj(Obj obj, bool mode);
    static void VisibleObj(Objs obj, bool mode);
    static void EnableDrag(Obj obj, bool mode);
    static void EnableDrag(Objs obj, bool mode);
    static void EnableAnimation(Obj obj, bool mode);
    static void Play(Obj obj, const std::string& StateName, bool Visible);
    static void HideHand(Obj obj);
    static void HAdHideAndSetDefaultPos(Obj obj);
    static void HAdHideAndSetPos(Obj obj, sw::Vec2 pos);
    static void SetPositionAndVisible(Obj obj, Target targetObj, bool visible);

    // Place, scale and rotation.
    static void SetPosition(Obj obj, sw::Vec3 Pos);
    static void SetPosition(Obj obj, Target targetObj);
    static void SetPosition(Obj obj, float posX, float posY, float posZ);
    static void SetLocalPosition(Obj obj, sw::Vec3 Pos);
    static void SetLocalPosition(Obj obj, float posX, float posY, float posZ);
    static sw::Vec3 GetPosition(Obj obj);
    static sw::Vec3 GetLocalPosition(Obj obj);
    static void SetScale(Obj obj, float scaleValue);
    static void SetScale(Obj obj, float scaleValueX, float scaleValueY, float scaleValueZ);
    static void SetScale(Obj obj, Target targetObj);
    static sw::Vec3 GetScale(Obj obj);
    static sw::Vec3 GetScale(Objs obj);
    static void SetRotation(Obj obj, float rotValueX, float rotValueY, float rotValueZ);
    static void SetRotation(Obj obj, Target targetObj);
    static void SetPivot(Obj obj, Target targetObj);
    static void getMousePosition(Obj obj);
    static float getDistance(Obj obj, Target targetObj);
    static bool CheckHit(Obj obj, Target targetObj, float maxX, float maxY);

    // Pictures, image elements and opacity.
    static Obj SetSprite(Obj obj, const sw::Sprite& spr, float ratio, bool visible);
    static Objs SetSprite(Objs obj, const sw::Sprite& spr, float ratio, bool visible);
    static sw::Sprite GetSprite(Obj obj);
    static void SetColor(Obj obj, sw::Color targetColor);
    static float getAlpha(Obj obj);
    static float getAlpha(Objs obj);
    static void setAlpha(Obj obj, float alpha);
    static void setAlpha(Objs obj, float alpha);
    static void FadeTo(Obj obj, float startVal, float endVal, float time);
    static void FadeTo(Objs obj, float startVal, float endVal, float time);

    // Tweens.
    static void arrowhandAnim(Obj obj, Target startPosObj, Target endPosObj, float time);
    static void moveTo(Obj obj, Target startPosObj, Target endPosObj, float time);
    static void moveTo(Obj obj, Target startPosObj, Target endPosObj, float time, Target ScriptRef,
                       const std::string& onComplete);
    static void moveTo(Obj obj, Target startPosObj, Target endPosObj, float time, Target ScriptRef,
                       const std::string& onComplete, int paramInt);
    static void moveTo(Obj obj, Target startPosObj, sw::Vec3 Position, float time);
    static void resetObjPos(Obj obj, sw::Vec3 Position, bool HideAfterAnim);
    static void scaleTo(Obj obj, float x, float y, float z, float time);
    static void scaleTo(Obj obj, float x, float y, float z, float time, Target ScriptRef,
                        const std::string& onComplete);
    static void scaleTo(Obj obj, float x, float y, float z, float time, Target ScriptRef,
                        const std::string& onComplete, int paramInt);
    static void scaleToLoop(Obj obj, float x, float y, float z, float time);
    static void popUp(Obj obj, float StartScale, float endScale, float time);

    // Arrays, groups and numbers.
    static std::span<int> GenerateRandArray(std::span<int> ary, int maxN);
    static std::span<int> ShuffleArray(std::span<int> ary);
    static void getObjectsFromGroup(ObjectRefs& obj, Target objGroup);
    static void getObjectsFromGroup(Obj obj, ObjectRefs& objArr);
    static int Length(Obj obj);
    static float SetRange(Obj obj, float Value, float orgStartLimit, float orgEndLimit);
    static float SetRange(Obj obj, float Value, float orgStartLimit, float orgEndLimit,
                          float newStartLimit, float newEndLimit);
};

// Shared with CommonManager: the object itself, or a MissingReference for a missing one.
sw::Node& Need(sw::Node* obj);
// The component T of obj, or a MissingReference naming what the scene lacks.
template <typename T>
T& NeedComponent(sw::Node* obj) {
    T* c = Need(obj).Get<T>();
    if (!c)
        throw sw::MissingReference("object '" + obj->name() + "' has no " +
                                   sw::DemangledName(typeid(T)));
    return *c;
}
