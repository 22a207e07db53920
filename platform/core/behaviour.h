// Behaviours: components with lifecycle hooks, called by the engine.
//
// Hook order (each hook runs under the handler guard; a throw ends only that hook):
//   Creation   When an object is placed in the world while active in the hierarchy (a scene
//              load, CreateObject, Clone, AddComponent on a live object): OnCreate, then
//              OnEnable if the behaviour is enabled. A scene load first builds the whole tree
//              and resolves its references, then runs these hooks object by object in
//              hierarchy order, parents before children, components in their order. An object
//              placed inactive gets its OnCreate when it first becomes active in the hierarchy.
//   OnStart      Once, at the start of the first frame in which the behaviour is enabled and
//              active after its OnCreate, before any OnFrame of that frame.
//   OnFrame     Every frame while enabled and active in the hierarchy.
//   OnDebugGui      Every immediate-mode GUI pass (after drawing) while enabled and active.
//   Disable    SetActive(false) on the object or an ancestor, or enabled = false: OnDisable
//              (only for behaviours that had their OnEnable), parents before children.
//   Enable     The reverse: OnEnable (OnCreate first if it has not run yet).
//   Destroy    At the end of the frame in which Destroy was asked for: OnDisable (if enabled
//              and active), then OnDestroy (if awoken); an object's behaviours before those of
//              its children. Delayed calls and routines of the behaviour die with it. An
//              object still updates in that frame; a component destroyed on its own does not.
#pragma once
#include <string>

#include "platform/core/object.h"
#include "platform/reflect/arg.h"
#include "platform/time/routine.h"

namespace sw {

class Behaviour : public Component {
  public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const { return enabled_ && node().activeInHierarchy(); }

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnDebugGui() {}

    // Calls by operation name on this behaviour, in seconds of game time.
    void CallLater(const std::string& method, float delay, Arg arg = {});
    void CallEvery(const std::string& method, float first, float every);
    void CancelCalls(const std::string& method);
    void CancelCalls();
    bool HasCall(const std::string& method) const;

    RoutineId StartRoutine(Routine r);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

  private:
    friend class World;
    friend class Node;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool startQueued_ = false;
};

}  // namespace sw
