// Small behaviours of general use: a character's eye blink, the persistent flower effect, the
// particle drawing layer and the data record carried by buttons, items and tools.
#pragma once
#include <vector>

#include "game/core/extension_methods.h"
#include "platform/core/behaviour.h"

namespace sw::ui {
class Image;
}
namespace sw::anim {
class Animator;
class Particles;
}  // namespace sw::anim

class EyeBlinkControl : public sw::Behaviour {
  public:
    static void RegisterType();

    // Decides whether OnEnable and OnDisable run the blink routine at all; when false, this
    // component never starts a blink itself.
    bool isScriptControl = false;
    int myId = 0;
    // Candidate places indexed by myId; when empty, the object stays where it is.
    ObjectRefs myPos;
    // The set Blink draws from: overwritten at start for ids 0 to 3, otherwise used as filled in.
    std::vector<sw::Sprite> curSprs;
    std::vector<sw::Sprite> sprs1, sprs2, sprs3, sprs4;

  protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    sw::Routine Blink(float delay);
    sw::Ref<sw::ui::Image> myImg;
    sw::RoutineId blink_;
};

class FlowerParticle : public sw::Behaviour {
  public:
    static void RegisterType();
    void PlayFlowerParticle();

    std::vector<sw::Ref<sw::anim::Particles>> FlowerP;

  protected:
    void OnCreate() override;
};

class SortingLayerOrder : public sw::Behaviour {
  public:
    static void RegisterType();

  protected:
    void OnStart() override;
};

class ObjManager : public sw::Behaviour {
  public:
    static void RegisterType();

    ObjectRef obj;
    ObjectRef btn;
    sw::Ref<sw::ui::Image> myImg;
    sw::Ref<sw::anim::Animator> myAC;
    sw::Ref<sw::anim::Particles> myParticle;
    int myID = 0;
    int myGroup = 0;
    sw::Vec3 myStartPos;
    bool isDragable = false;
    ObjectRefs myParts;

  protected:
    void OnStart() override;
};
