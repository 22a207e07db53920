// The World owns every scene object, runs the frame and finds objects.
//
// One frame, in this order (Step):
//   1. work posted from other threads (main_queue), then the Input systems
//   2. OnStart of behaviours enabled since the last frame
//   3. OnFrame of every active behaviour (over a snapshot of the list)
//   4. delayed and repeating calls that are due (those scheduled during this pass wait for
//      the next frame; a repeating call keeps its phase)
//   5. routines that are due
//   6. the Late systems (tweens, animation, particles)
//   7. destroys and scene loads asked for during the frame take effect
//   8. the Draw systems, then the immediate-mode GUI pass (Gui systems, OnDebugGui, PostGui)
//   9. the EndOfFrame systems (changed preferences are written)
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/reflect/arg.h"
#include "platform/time/routine.h"

namespace sw {

class Behaviour;

// Gui runs before the OnDebugGui hooks, PostGui after them (where a frame is presented).
enum class Phase { Input, Late, Draw, Gui, PostGui, EndOfFrame };

struct SceneInfo {
    int handle = 0;
    std::string name;
    int buildIndex = -1;
    std::vector<Node*> roots;
};

class World {
  public:
    static World& Get();
    // Destroys every object at once (their OnDestroy runs) and clears calls, routines, systems
    // and scenes. Tests start from here.
    static void Reset();

    // Objects -----------------------------------------------------------------------------
    // A new empty object in the active scene (or under parent), placed at once.
    Node* CreateObject(const std::string& name, Node* parent = nullptr);
    // Builds an object without placing it; Place() runs the creation hooks. Scene loading and
    // copies use this so that the whole tree exists before the first OnCreate.
    Node* NewObject(const std::string& name, int scene, Node* parent);
    void Place(Node* root);
    // Frees trees built with NewObject that were never placed, at once and without hooks (a
    // load that failed); nothing else in the world is touched.
    void Discard(const std::vector<Node*>& roots);
    // A copy of the tree under `original` (fields copied, references inside the tree mapped
    // to the copy), placed under parent (keeping its world position) or at the scene root.
    Node* Clone(Node& original, Vec3 position, Quat rotation, Node* parent);

    // Destroy takes effect at the end of the frame.
    void Destroy(Node* go);
    void Destroy(Component* c);
    void KeepAcrossScenes(Node* go);

    // First object with this name that is active in the hierarchy, in hierarchy order.
    Node* Find(const std::string& name) const;
    // First object with this name, active ones before inactive ones; a name with '/' is a path
    // from a scene root.
    Node* FindAny(const std::string& nameOrPath) const;
    Node* FindByTag(const std::string& tag) const;
    std::vector<Node*> FindAllByTag(const std::string& tag) const;
    // Every live (not destroyed) component of type T; with includeInactive also those on
    // inactive objects.
    template <typename T>
    std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachObject([&](Node* go) {
            if (!includeInactive && !go->onInTree()) return;
            for (auto& c : go->components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending())
                    out.push_back(t);
        });
        return out;
    }
    // Walks every object of every scene in hierarchy order.
    void ForEachObject(const std::function<void(Node*)>& fn) const;
    std::size_t ObjectCount() const;

    // Scenes ------------------------------------------------------------------------------
    // Handle 0 is the set of objects that survive scene loads.
    int NewScene(const std::string& name, int buildIndex);
    void UnloadScene(int handle);  // destroys its objects (at once)
    const SceneInfo* Scene(int handle) const;
    std::vector<const SceneInfo*> Scenes() const;  // loaded scenes, oldest first (not 0)
    // The loaded scenes, oldest first, then the set of kept objects (handle 0).
    template <typename F>
    void ForEachScene(F&& fn) const {
        for (auto& [h, s] : scenes_)
            if (h != 0) fn(s);
        fn(scenes_.at(0));
    }
    int activeScene() const { return activeScene_; }
    void SetActiveScene(int handle) { activeScene_ = handle; }
    // Work to do at step 7 (scene loads).
    void AtEndOfFrame(std::function<void()> fn);

    // Frame -------------------------------------------------------------------------------
    void Step(double realSeconds);
    int AddSystem(Phase phase, std::function<void()> fn);
    // Destroys what is pending now (the end of a frame, or a test).
    void FlushDestroys();

    // Calls by name and routines (behaviours use their own members for these).
    void Schedule(Behaviour* b, const std::string& method, double delay, double interval, Arg arg);
    void Cancel(Behaviour* b, const std::string* method);
    bool IsScheduled(const Behaviour* b, const std::string& method) const;
    std::size_t PendingCallCount() const { return calls_.size(); }
    RoutineId StartRoutine(Behaviour* b, Routine r);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Behaviour* b);
    bool RoutineRunning(RoutineId id) const;

    // Lifecycle plumbing used by Node and Behaviour.
    void OnActivated(Node* go);
    void OnDeactivated(Node* go);
    void OnBehaviourEnabledChanged(Behaviour* b);
    void RegisterComponent(Node* go, Component* c);

    ~World();

  private:
    World() = default;
    struct Call {
        Ref<Behaviour> target;
        std::string method;
        double due;
        double interval;  // < 0: once
        Arg arg;
        std::uint64_t seq;
    };
    struct RoutineSlot {
        RoutineId id;
        Ref<Behaviour> owner;
        Routine::Handle h;
        long lastFrame;
    };

    void CreateAndEnable(Node* go);
    void DisableTree(Node* go);
    void RunCreate(Behaviour* b);
    void RunEnable(Behaviour* b);
    void RunDisable(Behaviour* b);
    void DestroyNow(Node* go);
    void DestroyComponentNow(Component* c);
    void RunStarts();
    void RunUpdates();
    void RunCalls();
    void RunRoutines();
    bool ResumeRoutine(RoutineSlot& r);
    void RunSystems(Phase p);
    void Walk(Node* go, const std::function<void(Node*)>& fn) const;
    template <typename P>
    Node* FindFirst(const P& pred) const;

    std::map<int, SceneInfo> scenes_;
    int nextScene_ = 1;
    int activeScene_ = 0;
    std::vector<std::unique_ptr<Node>> owned_;  // roots and children alike
    std::vector<Behaviour*> behaviours_;        // update order; nulls are compacted
    std::vector<Ref<Behaviour>> startQueue_;
    std::vector<Node*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    std::vector<std::function<void()>> endOfFrame_;
    std::vector<Call> calls_;
    std::uint64_t callSeq_ = 0;
    std::vector<RoutineSlot> routines_;
    std::uint64_t nextRoutine_ = 1;
    struct System {
        int id;
        Phase phase;
        std::shared_ptr<std::function<void()>> fn;
    };
    std::vector<System> systems_;
    std::vector<std::shared_ptr<std::function<void()>>> systemScratch_[6];  // per phase
    int nextSystem_ = 1;
    bool resetting_ = false;
};

// Short forms for game code.
inline Node* Find(const std::string& name) {
    return World::Get().Find(name);
}
inline Node* FindByTag(const std::string& tag) {
    return World::Get().FindByTag(tag);
}
inline std::vector<Node*> FindAllByTag(const std::string& tag) {
    return World::Get().FindAllByTag(tag);
}
inline void Destroy(Node* go) {
    World::Get().Destroy(go);
}
inline void KeepAcrossScenes(Node* go) {
    World::Get().KeepAcrossScenes(go);
}
inline Node* CreateObject(const std::string& name) {
    return World::Get().CreateObject(name);
}

}  // namespace sw
