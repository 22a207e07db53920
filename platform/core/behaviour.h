// Behaviours: components with lifecycle hooks, called by the engine.
//
// Hook order (each hook runs under the handler guard; a throw ends only that hook):
//   OnCreate    When a node is placed in the world while on in the tree (a scene load,
//               CreateObject, Clone, Add on a live node), then OnEnable if the behaviour is
//               enabled. A scene load first builds the whole tree and resolves its
//               references, then runs these hooks node by node in tree order, parents before
//               children, parts in their order. A node placed off gets its OnCreate when it
//               is first on in the tree.
//   OnStart     Once, at the start of the first frame in which the behaviour is enabled and on
//               after its OnCreate, before any OnFrame of that frame.
//   OnFrame     Every frame while enabled and on in the tree.
//   OnDebugGui  Every immediate-mode GUI pass (after drawing) while enabled and on.
//   OnDisable   SetOn(false) on the node or an ancestor, or enabled = false (only for
//               behaviours that had their OnEnable), parents before children.
//   OnEnable    The reverse (OnCreate first if it has not run yet).
//   OnDestroy   At the end of the frame in which Destroy was asked for, after OnDisable (if
//               enabled and on) and only if OnCreate ran; a node's behaviours before those of
//               its children. Delayed calls and routines of the behaviour die with it. A node
//               still updates in that frame; a part destroyed on its own does not.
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
    bool enabledInTree() const { return enabled_ && node().onInTree(); }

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
    bool created_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool startQueued_ = false;
};

}  // namespace sw
