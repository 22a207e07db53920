/*
 * Owns the nodes, sorts them into scenes and runs hooks, named calls, routines and systems in a
 * fixed order each frame. New nodes are linked first and placed afterwards; placing registers
 * their behaviours and runs the create and enable hooks. Destroy only marks and queues, and
 * FlushDestroys later runs the last hooks and frees the memory. Hooks can change nearly all of
 * this state while it is being walked, so the loops work on copies, indices, ids or weak
 * references.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/main_queue.h"
#include "platform/reflect/registry.h"
#include "platform/time/clock.h"

namespace sw {

namespace {
// Slack for rounding in summed frame times: ten steps of 0.1 add up to slightly less than 1.0, and
// without it a wait of one second would last a frame longer.
constexpr double kTimeEps = 1e-6;
std::unique_ptr<World>& Instance() {
    static std::unique_ptr<World> w;
    return w;
}
}  // namespace

World& World::Get() {
    auto& w = Instance();
    if (!w) {
        w.reset(new World());
        // Scene 0 must exist from the start: NewObject falls back to it, and the look-ups call
        // scenes_.at(0), which would throw without it.
        w->scenes_[0] = SceneInfo{0, "Persistent", -1, {}};
    }
    return *w;
}

void World::Reset() {
    auto& w = Instance();
    if (w) {
        w->resetting_ = true;
        // Every object goes, with its hooks, then the world itself.
        std::vector<Node*> roots;
        // The roots are gathered first because destroy hooks may create objects and so change the
        // lists being read.
        for (auto& [h, s] : w->scenes_)
            for (auto* r : s.roots) roots.push_back(r);
        for (auto* r : roots) w->DestroyNow(r);
        w->FlushDestroys();
        w.reset();
    }
    // The clock goes back only after the last hooks have run, and the new world is made after
    // that.
    time::Reset();
    Get();
}

World::~World() {
    // The slots hold bare coroutine handles, released from their Routine in StartRoutine, so the
    // frames of unfinished routines must be destroyed here.
    for (auto& r : routines_)
        if (r.h) r.h.destroy();
}

// Objects ----------------------------------------------------------------------------------

Node* World::NewObject(const std::string& name, int scene, Node* parent) {
    // A parent decides the scene, whatever the caller passed. The node is linked but not placed,
    // so no hook runs yet.
    if (parent) scene = parent->scene();
    auto go = std::make_unique<Node>(name, scene);
    Node* raw = go.get();
    owned_.push_back(std::move(go));
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
    } else {
        auto it = scenes_.find(scene);
        // An unknown scene handle puts the node in scene 0, and its scene_ is set to match the
        // list it is in.
        if (it == scenes_.end()) it = scenes_.find(0);
        raw->scene_ = it->first;
        it->second.roots.push_back(raw);
    }
    return raw;
}

Node* World::CreateObject(const std::string& name, Node* parent) {
    Node* go = NewObject(name, activeScene_, parent);
    Place(go);
    return go;
}

void World::Place(Node* root) {
    // Works in stages: mark the whole tree placed, set its flags, register its behaviours, and
    // only then run hooks. A hook therefore sees a complete tree, and a behaviour it adds is
    // registered by RegisterComponent without being collected a second time here.
    std::vector<Node*> tree;
    Walk(root, [&](Node* g) {
        g->placed_ = true;
        tree.push_back(g);
    });
    root->UpdateOnInTree(!root->parent_ || root->parent_->onInTree_);
    for (auto* g : tree)
        for (auto& c : g->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours_.push_back(b);
    if (root->onInTree_) CreateAndEnable(root);
}

void World::Discard(const std::vector<Node*>& roots) {
    // `gone` holds every node to free, `tops` only those without a parent, which have to leave a
    // scene's root list. No hooks run, since unplaced nodes never had any.
    std::unordered_set<const Node*> gone, tops;
    for (auto* r : roots) {
        if (r->placed_) continue;  // only what nothing has seen yet
        if (r->parent_) {
            auto& sib = r->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), r), sib.end());
        } else {
            tops.insert(r);
        }
        Walk(r, [&](Node* g) { gone.insert(g); });
    }
    // Scene roots leave their lists in one pass each: a failed load may leave tens of thousands.
    if (!tops.empty())
        for (auto& [h, s] : scenes_)
            std::erase_if(s.roots, [&](const Node* r) { return tops.count(r) > 0; });
    if (gone.empty()) return;
    std::erase_if(owned_, [&](const std::unique_ptr<Node>& o) { return gone.count(o.get()) > 0; });
}

void World::RegisterComponent(Node* go, Component* c) {
    // Behaviours of an unplaced node are collected later, when Place walks its tree; adding them
    // here too would update them twice a frame.
    if (!go->placed_) return;
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) return;
    behaviours_.push_back(b);
    if (go->onInTree_) {
        RunCreate(b);
        RunEnable(b);
    }
}

Node* World::Clone(Node& original, Vec3 position, Quat rotation, Node* parent) {
    // Cloning takes two passes. The first makes all nodes and components and records old to new in
    // the map; the second copies fields. The map is thus complete before the first field copy,
    // even for a reference to something later in the tree.
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    std::function<Node*(Node&, Node*)> copy = [&](Node& src, Node* dstParent) {
        Node* dst = NewObject(src.name(), activeScene_, dstParent);
        dst->tag_ = src.tag_;
        dst->on_ = src.on_;
        dst->place_.setOwnPosition(src.place_.ownPosition());
        dst->place_.setOwnRotation(src.place_.ownRotation());
        dst->place_.setOwnScale(src.place_.ownScale());
        map.map[&src] = dst;
        for (auto& c : src.components_) {
            const TypeInfo* t = c->typeInfo();
            if (!t || !t->factory) continue;  // unregistered parts are not copied
            auto nc = t->factory();
            // Set directly instead of through Attach, so nothing is registered and no hook runs
            // before the fields are filled.
            nc->owner_ = dst;
            nc->type_ = t;
            if (auto* nb = dynamic_cast<Behaviour*>(nc.get()))
                nb->enabled_ = static_cast<Behaviour*>(c.get())->enabled_;
            map.map[c.get()] = nc.get();
            pairs.emplace_back(c.get(), nc.get());
            dst->components_.push_back(std::move(nc));
        }
        for (auto* ch : std::vector<Node*>(src.children_)) copy(*ch, dst);
        return dst;
    };
    Node* root = copy(original, nullptr);
    for (auto& [from, to] : pairs) {
        // Each type lists its own fields, so the chain of bases is followed to copy the inherited
        // ones too.
        for (const TypeInfo* t = from->typeInfo(); t; t = t->base)
            for (auto& f : t->fields) f.Copy(*from, *to, map);
    }
    // While the copy is still a root, own and world values are the same. SetParent then keeps the
    // world values, so the original's own scale becomes the copy's world scale: an own scale of 2
    // placed under a parent of scale 4 is stored as 0.5.
    root->place_.setPosition(position);
    root->place_.setRotation(rotation);
    if (parent) root->SetParent(parent, true);
    // Placed last, so OnCreate and OnEnable find copied fields, the final position and the parent
    // in place.
    Place(root);
    return root;
}

void World::Destroy(Node* go) {
    if (!go || go->destroyPending_) return;
    // The mark hides the object from look-ups at once and makes a second Destroy do nothing; hooks
    // and freeing wait for FlushDestroys.
    go->destroyPending_ = true;
    destroyObjects_.push_back(go);
}

void World::Destroy(Component* c) {
    if (!c || c->destroyPending_) return;
    c->destroyPending_ = true;
    destroyComponents_.push_back(c);
}

void World::KeepAcrossScenes(Node* go) {
    if (!go) return;
    // The whole tree moves with its root, because a node and its ancestors must share one scene.
    // UnloadScene refuses scene 0, so the tree outlives scene changes.
    Node* r = go->root();
    if (r->scene_ == 0) return;
    auto& from = scenes_[r->scene_].roots;
    from.erase(std::remove(from.begin(), from.end(), r), from.end());
    scenes_[0].roots.push_back(r);
    Walk(r, [](Node* g) { g->scene_ = 0; });
}

void World::Walk(Node* go, const std::function<void(Node*)>& fn) const {
    fn(go);
    // Goes by index and reads the size each time, so a callback may append children without
    // breaking the loop; those are visited as well.
    for (std::size_t i = 0; i < go->children_.size(); ++i) Walk(go->children_[i], fn);
}

void World::ForEachObject(const std::function<void(Node*)>& fn) const {
    auto visit = [&](const SceneInfo& s) {
        for (std::size_t i = 0; i < s.roots.size(); ++i) Walk(s.roots[i], fn);
    };
    // Scene 0 comes last here and in FindFirst, so an object of a loaded scene is found before a
    // persistent one of the same name.
    for (auto& [h, s] : scenes_)
        if (h != 0) visit(s);
    visit(scenes_.at(0));
}

std::size_t World::ObjectCount() const {
    return owned_.size();
}

namespace {
// The first object of the tree, in hierarchy order, that passes `pred`; the walk ends there.
template <typename P>
Node* FirstIn(Node* go, const P& pred) {
    if (pred(go)) return go;
    for (Node* c : go->children())
        if (Node* hit = FirstIn(c, pred)) return hit;
    return nullptr;
}
}  // namespace

template <typename P>
Node* World::FindFirst(const P& pred) const {
    auto inScene = [&](const SceneInfo& s) -> Node* {
        for (Node* r : s.roots)
            if (Node* hit = FirstIn(r, pred)) return hit;
        return nullptr;
    };
    for (auto& [h, s] : scenes_)
        if (h != 0)
            if (Node* hit = inScene(s)) return hit;
    return inScene(scenes_.at(0));
}

Node* World::Find(const std::string& name) const {
    return FindFirst([&](const Node* g) {
        return g->onInTree_ && !g->destroyPending_ && g->name_ == name;
    });
}

Node* World::FindAny(const std::string& name) const {
    if (auto slash = name.find('/'); slash != std::string::npos) {
        std::string first = name.substr(0, slash), rest = name.substr(slash + 1);
        // An object that is on wins over one that is off, so an inactive match is only remembered
        // until every scene has been tried. For "Canvas/Tools", roots named "Canvas" are each
        // asked for "Tools".
        Node* inactiveHit = nullptr;
        auto tryScene = [&](const SceneInfo& s) -> Node* {
            for (auto* r : s.roots) {
                if (r->name_ != first || r->destroyPending_) continue;
                if (auto* g = r->Find(rest)) {
                    if (g->onInTree_) return g;
                    if (!inactiveHit) inactiveHit = g;
                }
            }
            return nullptr;
        };
        for (auto& [h, s] : scenes_)
            if (h != 0)
                if (auto* g = tryScene(s)) return g;
        if (auto* g = tryScene(scenes_.at(0))) return g;
        return inactiveHit;
    }
    // The same preference for a plain name: first the objects that are on, then any not waiting to
    // be destroyed.
    if (auto* g = Find(name)) return g;
    return FindFirst([&](const Node* g) { return !g->destroyPending_ && g->name_ == name; });
}

Node* World::FindByTag(const std::string& tag) const {
    return FindFirst([&](const Node* g) {
        return g->onInTree_ && !g->destroyPending_ && g->tag_ == tag;
    });
}

std::vector<Node*> World::FindAllByTag(const std::string& tag) const {
    std::vector<Node*> out;
    ForEachObject([&](Node* g) {
        if (g->onInTree_ && !g->destroyPending_ && g->tag_ == tag) out.push_back(g);
    });
    return out;
}

// Lifecycle ----------------------------------------------------------------------------------

void World::RunCreate(Behaviour* b) {
    if (b->created_) return;
    // Set before the hook, so a hook that leads back here does not run OnCreate again; a hook that
    // throws is not retried either.
    b->created_ = true;
    Guarded(b->typeName(), "OnCreate", [&] { b->OnCreate(); });
}

void World::RunEnable(Behaviour* b) {
    // OnEnable needs all of these: switched on itself, not already told, not being destroyed, and
    // on a node that is on in the tree.
    if (!b->enabled_ || b->enableCalled_ || b->destroyPending() || !b->node().onInTree_)
        return;
    b->enableCalled_ = true;
    // OnStart runs once in a lifetime, in RunStarts. startQueued_ keeps a behaviour switched off
    // and on again from entering the queue twice.
    if (!b->started_ && !b->startQueued_) {
        b->startQueued_ = true;
        startQueue_.emplace_back(b);
    }
    Guarded(b->typeName(), "OnEnable", [&] { b->OnEnable(); });
}

void World::RunDisable(Behaviour* b) {
    // Pairs the hooks: OnDisable runs only after an OnEnable, and once for each.
    if (!b->enableCalled_) return;
    b->enableCalled_ = false;
    Guarded(b->typeName(), "OnDisable", [&] { b->OnDisable(); });
}

void World::CreateAndEnable(Node* go) {
    if (!go->onInTree_ || go->destroyPending_) return;
    // Weak references, because one behaviour's hook may destroy another or add to components_. A
    // behaviour that is gone then reads as null and is skipped.
    std::vector<Ref<Behaviour>> bs;
    for (auto& c : go->components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) bs.emplace_back(b);
    for (auto& r : bs) {
        Behaviour* b = r.get();
        if (!b || !go->onInTree_) continue;
        // OnCreate runs even for a behaviour that is switched off; RunEnable then holds back
        // OnEnable until it is switched on.
        RunCreate(b);
        RunEnable(b);
    }
    for (auto* ch : std::vector<Node*>(go->children_)) CreateAndEnable(ch);
}

void World::OnActivated(Node* go) {
    CreateAndEnable(go);
}

void World::DisableTree(Node* go) {
    for (auto& c : go->components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            RunDisable(b);
            // Switching a node off ends its routines for good; switching it on again does not
            // resume them.
            StopRoutines(b);
        }
    for (auto* ch : std::vector<Node*>(go->children_)) DisableTree(ch);
}

void World::OnDeactivated(Node* go) {
    DisableTree(go);
}

void World::OnBehaviourEnabledChanged(Behaviour* b) {
    // For an unplaced or inactive node the stored flag is enough, since RunEnable reads it when
    // the node becomes active.
    if (!b->node().placed_ || !b->node().onInTree_) return;
    if (b->enabled_) {
        RunCreate(b);
        RunEnable(b);
    } else {
        // Only the hook runs here: unlike switching off the node, disabling the behaviour leaves
        // its routines running.
        RunDisable(b);
    }
}

void World::DestroyNow(Node* go) {
    // Marked before any hook, so a hook that destroys the same node again queues nothing. Parents
    // get their hooks before their children.
    go->destroyPending_ = true;
    for (auto& c : go->components_) {
        c->destroyPending_ = true;
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            RunDisable(b);
            // OnDestroy answers OnCreate: a behaviour that was never active gets neither.
            if (b->created_) Guarded(b->typeName(), "OnDestroy", [&] { b->OnDestroy(); });
            StopRoutines(b);
        }
    }
    for (auto* ch : std::vector<Node*>(go->children_)) DestroyNow(ch);
    // Detach; the memory goes in FlushDestroys. A root stays in its scene's list, marked, until
    // FlushDestroys drops every gone root in one pass: taken out one by one, a scene of n roots
    // took n * n / 2 steps to empty. Look-ups skip what is marked meanwhile.
    if (go->parent_ && !go->parent_->destroyPending_) {
        // Needed only when the parent stays; a parent that is going too is freed together with its
        // list.
        auto& sib = go->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), go), sib.end());
    }
}

void World::DestroyComponentNow(Component* c) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        RunDisable(b);
        if (b->created_) Guarded(b->typeName(), "OnDestroy", [&] { b->OnDestroy(); });
        StopRoutines(b);
        // Nulled, not erased, so the indices of an update loop in progress keep their meaning.
        // RunUpdates removes the gaps later.
        std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
    }
    auto& cs = c->node().components_;
    cs.erase(std::remove_if(cs.begin(), cs.end(), [c](auto& p) { return p.get() == c; }), cs.end());
}

void World::FlushDestroys() {
    // Hooks may ask for more destroys; keep going until none are left.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // The queue is moved out first, so destroys asked for by hooks land in a fresh list and
        // are handled by the next round.
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        // Components of a dying node are skipped, because DestroyNow runs their hooks and they are
        // freed with the node.
        for (auto* c : comps)
            if (!c->node().destroyPending_) DestroyComponentNow(c);
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        // If a node and its descendant are both queued, only the upper one is started from here;
        // its DestroyNow covers the other, so no hook runs twice.
        std::unordered_set<Node*> pending(objs.begin(), objs.end());
        for (auto* go : objs) {
            bool ancestorPending = false;
            for (Node* a = go->parent_; a; a = a->parent_)
                if (pending.count(a)) ancestorPending = true;
            if (!ancestorPending) DestroyNow(go);
        }
    }
    // Free everything marked: behaviours leave the update list, gone roots their scenes' lists,
    // then the objects go.
    bool any = false;
    // Checks the marks and not the queues, since Reset and UnloadScene call DestroyNow without
    // queueing anything.
    for (auto& o : owned_)
        if (o->destroyPending_) any = true;
    if (!any) return;
    for (auto& [h, s] : scenes_)
        std::erase_if(s.roots, [](const Node* r) { return r->destroyPending_; });
    for (auto& b : behaviours_)
        if (b && b->node().destroyPending_) b = nullptr;
    // The dead nodes are set apart and owned_ is made whole again before their destructors run.
    std::vector<std::unique_ptr<Node>> keep, dead;
    keep.reserve(owned_.size());
    for (auto& o : owned_) (o->destroyPending_ ? dead : keep).push_back(std::move(o));
    owned_ = std::move(keep);
    dead.clear();
}

// Scenes -------------------------------------------------------------------------------------

int World::NewScene(const std::string& name, int buildIndex) {
    int h = nextScene_++;
    scenes_[h] = SceneInfo{h, name, buildIndex, {}};
    return h;
}

void World::UnloadScene(int handle) {
    auto it = scenes_.find(handle);
    if (handle == 0 || it == scenes_.end()) return;
    // A copy, because destroy hooks may add roots to this scene or take some away.
    auto roots = it->second.roots;
    for (auto* r : roots) DestroyNow(r);
    // Must come before the scene's entry is erased and frees the nodes marked above.
    if (!roots.empty()) FlushDestroys();
    scenes_.erase(handle);
    // The map is ordered by handle, so the newest remaining scene becomes active: with 0, 1 and 3
    // loaded, unloading an active 3 activates 1. Scene 0 is what remains when no other is left.
    if (activeScene_ == handle) activeScene_ = scenes_.empty() ? 0 : scenes_.rbegin()->first;
}

const SceneInfo* World::Scene(int handle) const {
    auto it = scenes_.find(handle);
    return it == scenes_.end() ? nullptr : &it->second;
}

std::vector<const SceneInfo*> World::Scenes() const {
    std::vector<const SceneInfo*> out;
    for (auto& [h, s] : scenes_)
        if (h != 0) out.push_back(&s);
    return out;
}

void World::AtEndOfFrame(std::function<void()> fn) {
    endOfFrame_.push_back(std::move(fn));
}

// Calls by name ------------------------------------------------------------------------------

void World::Schedule(Behaviour* b, const std::string& method, double delay, double interval,
                     Arg arg) {
    // A negative delay counts as zero and a negative interval means a single call. The rising
    // sequence number identifies the call and settles the order of calls due at the same time.
    calls_.push_back({Ref<Behaviour>(b), method, time::Time() + std::max(0.0, delay), interval,
                      std::move(arg), ++callSeq_});
}

void World::Cancel(Behaviour* b, const std::string* method) {
    std::erase_if(calls_, [&](const Call& c) {
        return c.target.get() == b && (!method || c.method == *method);
    });
}

bool World::IsScheduled(const Behaviour* b, const std::string& method) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.target.get() == b && c.method == method; });
}

void World::RunCalls() {
    double now = time::Time() + kTimeEps;
    // Calls scheduled during this pass get higher numbers and wait for the next one, so a method
    // that schedules itself with no delay cannot loop for ever.
    std::uint64_t before = callSeq_;
    std::erase_if(calls_, [](const Call& c) { return !c.target; });
    // Pairs of due time and number sort by time first, then by order of scheduling. They are
    // copies, so calls_ may change while the methods run.
    std::vector<std::pair<double, std::uint64_t>> due;
    for (auto& c : calls_)
        if (c.due <= now && c.seq <= before) due.emplace_back(c.due, c.seq);
    std::sort(due.begin(), due.end());
    for (auto& [t, seq] : due) {
        auto it =
            std::find_if(calls_.begin(), calls_.end(), [s = seq](auto& c) { return c.seq == s; });
        if (it == calls_.end()) continue;  // cancelled by an earlier call of this pass
        // Copied out because the entry may be erased just below, and the method may reallocate
        // calls_ by scheduling more.
        Ref<Behaviour> target = it->target;
        std::string method = it->method;
        Arg arg = it->arg;
        // A repeat counts from its due time, not from now, so lateness does not add up: due at 1.0
        // with interval 0.5 and run at 1.1, it is next due at 1.5. It runs at most once per pass,
        // and the least step of 1e-4 keeps a zero interval moving.
        if (it->interval >= 0)
            it->due += std::max(it->interval, 1e-4);
        else
            calls_.erase(it);
        if (Behaviour* b = target.get()) CallMethod(*b, method, arg);
    }
}

// Routines -----------------------------------------------------------------------------------

RoutineId World::StartRoutine(Behaviour* b, Routine r) {
    // From here the slot owns the coroutine frame, and each path that drops the slot must destroy
    // it.
    Routine::Handle h = r.release();
    if (!h) return {};
    RoutineId id{nextRoutine_++};
    // Storing the current frame keeps RunRoutines from resuming the routine a second time in the
    // frame it started.
    routines_.push_back({id, Ref<Behaviour>(b), h, time::FrameCount()});
    // The body runs at once up to its first wait.
    std::size_t idx = routines_.size() - 1;
    if (!ResumeRoutine(routines_[idx])) {
        // Looked up again by id, since the body may have started other routines and moved the
        // slots.
        auto it =
            std::find_if(routines_.begin(), routines_.end(), [&](auto& s) { return s.id == id; });
        if (it != routines_.end()) {
            if (it->h) it->h.destroy();
            routines_.erase(it);
        }
    }
    return id;
}

// Resumes one routine; false when it has finished (or failed).
bool World::ResumeRoutine(RoutineSlot& slot) {
    Routine::Handle h = slot.h;
    RoutineId id = slot.id;
    static const std::string kRoutine = "Routine";
    // typeName() returns a string that outlives the object, so the reference still works if the
    // body destroys its own owner.
    const std::string& type = slot.owner ? slot.owner->typeName() : kRoutine;
    h.resume();  // may start other routines: `slot` may move, so it is not touched after this
    auto& p = h.promise();
    if (p.error) {
        // Taken out of the promise and thrown again inside Guarded, so a failed routine is
        // reported like a failed hook and then ends.
        std::exception_ptr e = p.error;
        p.error = nullptr;
        Guarded(type, "routine", [&] { std::rethrow_exception(e); });
        return false;
    }
    (void)id;
    return !h.done();
}

void World::StopRoutine(RoutineId id) {
    for (auto& r : routines_)
        if (r.id == id && r.h) {
            r.owner.Reset();  // removed at the next routine pass; never destroyed mid-resume
        }
}

void World::StopRoutines(const Behaviour* b) {
    for (auto& r : routines_)
        if (r.owner.get() == b) r.owner.Reset();
}

bool World::RoutineRunning(RoutineId id) const {
    // A stopped, finished or unknown routine, or one whose owner is destroyed, counts as not
    // running, so whoever waits for it goes on.
    return std::any_of(routines_.begin(), routines_.end(),
                       [&](auto& r) { return r.id == id && r.owner && r.h && !r.h.done(); });
}

void World::RunRoutines() {
    long frame = time::FrameCount();
    // Only routines present now take part, found again by id at each turn because a resumed body
    // may add slots.
    std::vector<RoutineId> ids;
    for (auto& r : routines_) ids.push_back(r.id);
    for (RoutineId id : ids) {
        auto find = [&] {
            return std::find_if(routines_.begin(), routines_.end(),
                                [&](auto& s) { return s.id == id; });
        };
        auto it = find();
        if (it == routines_.end() || !it->h || !it->owner) continue;
        if (!it->owner->node().onInTree()) {
            it->owner.Reset();  // a deactivated object's routines stop
            continue;
        }
        if (it->lastFrame == frame) continue;
        const WaitState& w = it->h.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case WaitKind::None:
            case WaitKind::Frame:
                ready = true;
                break;
            case WaitKind::GameSeconds:
                ready = time::Time() + kTimeEps >= w.until;
                break;
            case WaitKind::RealSeconds:
                ready = time::UnscaledTime() + kTimeEps >= w.until;
                break;
            case WaitKind::Routine:
                // If the other routine ended earlier in this same pass, the waiting one goes on in
                // this frame already.
                ready = !RoutineRunning(RoutineId{w.other});
                break;
        }
        if (!ready) continue;
        it->lastFrame = frame;
        if (!ResumeRoutine(*it)) {
            it = find();
            // Clearing the owner marks the slot as finished; the frame is destroyed in the sweep
            // below, after every resume has returned.
            if (it != routines_.end()) it->owner.Reset();
        }
    }
    std::erase_if(routines_, [](RoutineSlot& r) {
        // A slot stays only while its owner lives and its body is unfinished; an owner destroyed
        // meanwhile reads as empty and ends the routine here.
        if (r.owner && !r.h.done()) return false;
        if (r.h) r.h.destroy();
        return true;
    });
}

bool WaitRoutine::await_ready() const noexcept {
    return !World::Get().RoutineRunning(id);
}

namespace detail {
double NowGame() {
    return time::Time();
}
double NowReal() {
    return time::UnscaledTime();
}
}  // namespace detail

// Frame --------------------------------------------------------------------------------------

int World::AddSystem(Phase phase, std::function<void()> fn) {
    systems_.push_back(
        {nextSystem_, phase, std::make_shared<std::function<void()>>(std::move(fn))});
    return nextSystem_++;
}

void World::RunSystems(Phase p) {
    // A system may add or remove systems: run over shared copies, in a list kept per phase
    // so that a steady frame allocates nothing.
    std::vector<std::shared_ptr<std::function<void()>>> fns;
    fns.swap(systemScratch_[static_cast<std::size_t>(p)]);  // a nested run starts its own
    fns.clear();
    for (auto& s : systems_)
        if (s.phase == p) fns.push_back(s.fn);
    for (auto& fn : fns) Guarded("Engine", "system", *fn);
    fns.clear();
    systemScratch_[static_cast<std::size_t>(p)].swap(fns);
}

void World::RunStarts() {
    // Moved out first, so behaviours enabled by an OnStart wait for the next frame's pass.
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& r : queue) {
        Behaviour* b = r.get();
        if (!b) continue;
        // Cleared before the checks, so a behaviour that is off at the moment can be queued again
        // by its next RunEnable.
        b->startQueued_ = false;
        if (b->started_ || b->destroyPending() || !b->enabledInTree()) continue;
        b->started_ = true;
        Guarded(b->typeName(), "OnStart", [&] { b->OnStart(); });
    }
}

void World::RunUpdates() {
    // The count is fixed and the loop goes by index, because hooks may append behaviours and
    // reallocate the vector; new ones wait for the next frame.
    std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || !b->started_ || !b->enabled_ || b->destroyPending() ||
            !b->node().onInTree_)
            continue;
        Guarded(b->typeName(), "OnFrame", [b] { b->OnFrame(); });
    }
    // Gaps are removed only in lists above 64 entries that are more than half empty: 51 nulls in
    // 100 trigger it, 50 do not. This spreads the cost of compacting over many frames.
    if (behaviours_.size() > 64 && std::count(behaviours_.begin(), behaviours_.end(), nullptr) >
                                       static_cast<long>(behaviours_.size() / 2))
        std::erase(behaviours_, nullptr);
}

void World::Step(double realSeconds) {
    // The clock moves first, so everything in the frame sees the same time. Starts precede
    // updates, giving a behaviour its OnStart and first OnFrame in one frame.
    time::Advance(realSeconds);
    main_queue::RunPending();
    RunSystems(Phase::Input);
    RunStarts();
    RunUpdates();
    RunCalls();
    RunRoutines();
    RunSystems(Phase::Late);
    // Destroyed objects are gone before the end-of-frame work and the drawing. That work may
    // destroy more, hence the second flush after it.
    FlushDestroys();
    // Work that one of these functions adds through AtEndOfFrame goes to the emptied list and runs
    // a frame later.
    auto eof = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (auto& f : eof) Guarded("SceneManager", "load", f);
    FlushDestroys();
    RunSystems(Phase::Draw);
    RunSystems(Phase::Gui);
    std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || !b->started_ || !b->enabledInTree() || b->destroyPending()) continue;
        Guarded(b->typeName(), "OnDebugGui", [b] { b->OnDebugGui(); });
    }
    RunSystems(Phase::PostGui);
    RunSystems(Phase::EndOfFrame);
}

// Behaviour ----------------------------------------------------------------------------------

void Behaviour::setEnabled(bool on) {
    // Setting the same value again must not run the hooks.
    if (enabled_ == on) return;
    enabled_ = on;
    World::Get().OnBehaviourEnabledChanged(this);
}

void Behaviour::CallLater(const std::string& method, float delay, Arg arg) {
    World::Get().Schedule(this, method, delay, -1, std::move(arg));
}
void Behaviour::CallEvery(const std::string& method, float first, float every) {
    World::Get().Schedule(this, method, first, every, {});
}
void Behaviour::CancelCalls(const std::string& method) {
    World::Get().Cancel(this, &method);
}
void Behaviour::CancelCalls() {
    World::Get().Cancel(this, nullptr);
}
bool Behaviour::HasCall(const std::string& method) const {
    return World::Get().IsScheduled(this, method);
}
RoutineId Behaviour::StartRoutine(Routine r) {
    return World::Get().StartRoutine(this, std::move(r));
}
void Behaviour::StopRoutine(RoutineId id) {
    World::Get().StopRoutine(id);
}
void Behaviour::StopAllRoutines() {
    World::Get().StopRoutines(this);
}

}  // namespace sw
