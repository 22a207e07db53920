// Behaviours: components with lifecycle hooks, called by the engine.
//
// Hook order (each hook runs under the handler guard; a throw ends only that hook):
//   Creation   When an object is placed in the world while active in the hierarchy (a scene
//              load, CreateObject, Instantiate, AddComponent on a live object): Awake, then
//              OnEnable if the behaviour is enabled. A scene load first builds the whole tree
//              and resolves its references, then runs these hooks object by object in
//              hierarchy order, parents before children, components in their order. An object
//              placed inactive gets its Awake when it first becomes active in the hierarchy.
//   Start      Once, at the start of the first frame in which the behaviour is enabled and
//              active after its Awake, before any Update of that frame.
//   Update     Every frame while enabled and active in the hierarchy.
//   OnGUI      Every immediate-mode GUI pass (after drawing) while enabled and active.
//   Disable    SetActive(false) on the object or an ancestor, or enabled = false: OnDisable
//              (only for behaviours that had their OnEnable), parents before children.
//   Enable     The reverse: OnEnable (Awake first if it has not run yet).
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
    bool isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnGUI() {}

    // Calls by operation name on this behaviour, in seconds of game time.
    void Invoke(const std::string& method, float delay, Arg arg = {});
    void InvokeRepeating(const std::string& method, float first, float every);
    void CancelInvoke(const std::string& method);
    void CancelInvoke();
    bool IsInvoking(const std::string& method) const;

    RoutineId StartRoutine(Routine r);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

private:
    friend class World;
    friend class GameObject;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool startQueued_ = false;
};

}  // namespace sw
