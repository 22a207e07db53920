/*
 * Computes world values for places, edits the node tree and attaches components. World position,
 * rotation and scale are not stored: each read climbs the parent chain, so moving a parent shows
 * in its descendants at once. SetOn and SetParent change links and flags first and then tell the
 * World, which runs the hooks; until a node is placed, no hook runs.
 */
#include "platform/core/object.h"

#include <unordered_map>

#include <typeindex>

#include <mutex>

#include <algorithm>

#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"

namespace sw {

// Place ------------------------------------------------------------------------------

Place* Place::parent() const {
    Node* p = owner_.parent();
    return p ? &p->place() : nullptr;
}

Vec3 Place::worldScale() const {
    Vec3 s = ownScale_;
    for (Place* p = parent(); p; p = p->parent()) s = s.Scaled(p->ownScale_);
    return s;
}

Quat Place::rotation() const {
    Quat r = ownRot_;
    // Each ancestor's rotation goes on the left, so the own rotation acts on a vector first and
    // the root's last.
    for (Place* p = parent(); p; p = p->parent()) r = p->ownRot_ * r;
    return r;
}

void Place::setRotation(Quat world) {
    Place* p = parent();
    // World rotation is parent times own, so the own part is the parent's inverse times the wanted
    // rotation. Inverse only flips signs, which holds for unit quaternions alone.
    ownRot_ = p ? p->rotation().Inverse() * world : world;
}

Vec3 Place::ToWorld(Vec3 local) const {
    // Scale, then rotate, then shift. position() calls the parent's ToWorld, which calls
    // position() again, until a root ends the climb. An unrotated parent at x 10 with scale 2 puts
    // an own x of 3 at 10 + 3 * 2 = 16.
    return position() + rotation().Rotate(local.Scaled(worldScale()));
}

Vec3 Place::FromWorld(Vec3 world) const {
    // Undoes ToWorld in reverse order: shift, rotation, scale. With the same parent, 16 gives (16
    // - 10) / 2 = 3.
    Vec3 d = rotation().Inverse().Rotate(world - position());
    Vec3 s = worldScale();
    // An axis scaled to zero has no inverse; it gives 0 so that no infinity or NaN gets into a
    // stored position.
    auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
    return {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
}

Vec3 Place::position() const {
    Place* p = parent();
    return p ? p->ToWorld(ownPos_) : ownPos_;
}

void Place::setPosition(Vec3 world) {
    Place* p = parent();
    ownPos_ = p ? p->FromWorld(world) : world;
}

// Node -----------------------------------------------------------------------------

Node::Node(std::string name, int scene)
    : name_(std::move(name)), scene_(scene), place_(*this) {}

Node::~Node() = default;

void Node::SetOn(bool on) {
    if (on_ == on) return;
    on_ = on;
    if (!placed_) return;
    bool parentActive = !parent_ || parent_->onInTree_;
    bool was = onInTree_;
    bool now = on && parentActive;
    // Under a parent that is off, switching the node changes only on_, and no hook runs.
    if (was == now) return;
    // The flags of the whole subtree change before the first hook, so hooks see the final state.
    UpdateOnInTree(parentActive);
    if (now)
        World::Get().OnActivated(this);
    else
        World::Get().OnDeactivated(this);
}

void Node::UpdateOnInTree(bool parentActive) {
    onInTree_ = placed_ && on_ && parentActive;
    for (auto* c : children_) c->UpdateOnInTree(onInTree_);
}

void Node::SetParent(Node* p, bool keepWorld) {
    if (p == parent_) return;
    // A node under itself would close a loop, and the climbs in root(), path() and rotation()
    // would never end.
    for (Node* a = p; a; a = a->parent_)
        if (a == this) {
            LogError("Node", "SetParent",
                     "'" + p->path() + "' is '" + path() + "' or inside it; the parent stays");
            return;
        }
    // Read before the links change, because these values come from the old parent chain.
    Vec3 wp = place_.position();
    Quat wr = place_.rotation();
    Vec3 ws = place_.worldScale();
    auto& world = World::Get();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else if (auto* sc = const_cast<SceneInfo*>(world.Scene(scene_))) {
        sc->roots.erase(std::remove(sc->roots.begin(), sc->roots.end(), this), sc->roots.end());
    }
    parent_ = p;
    if (p) {
        p->children_.push_back(this);
        // The object joins its new parent's scene.
        std::vector<Node*> stack{this};
        while (!stack.empty()) {
            auto* g = stack.back();
            stack.pop_back();
            g->scene_ = p->scene_;
            for (auto* c : g->children_) stack.push_back(c);
        }
    } else if (auto* sc = const_cast<SceneInfo*>(world.Scene(scene_))) {
        sc->roots.push_back(this);
    }
    if (keepWorld) {
        place_.setPosition(wp);
        place_.setRotation(wr);
        // Own scale is world scale over the new parent's: 6 under a parent of 2 becomes 3. Under a
        // zero scale the world value is stored undivided.
        Vec3 ps = p ? p->place_.worldScale() : Vec3{1, 1, 1};
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        place_.setOwnScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    }
    if (placed_) {
        // Hooks run only if the move changes the effective state, as from an active parent to one
        // that is off.
        bool was = onInTree_;
        UpdateOnInTree(!p || p->onInTree_);
        if (!was && onInTree_) world.OnActivated(this);
        if (was && !onInTree_) world.OnDeactivated(this);
    }
}

Node* Node::root() {
    Node* g = this;
    while (g->parent_) g = g->parent_;
    return g;
}

std::string Node::path() const {
    std::string p = name_;
    for (Node* a = parent_; a; a = a->parent_) p = a->name_ + "/" + p;
    return p;
}

Node* Node::Find(const std::string& relPath) {
    Node* cur = this;
    std::size_t start = 0;
    while (cur && start <= relPath.size()) {
        auto slash = relPath.find('/', start);
        std::string part =
            relPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Takes the first child with the name and never tries a later namesake, even if the rest
        // of the path fails below it.
        Node* next = nullptr;
        for (auto* c : cur->children_)
            if (c->name_ == part && !c->destroyPending_) {
                next = c;
                break;
            }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return cur;
}

Component* Node::Add(const TypeInfo& type) {
    if (!type.factory) return nullptr;
    auto c = type.factory();
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

void Node::Attach(std::unique_ptr<Component> c) {
    // Owner and type are set before RegisterComponent, which may run OnCreate at once, and that
    // hook may call node() or typeName().
    c->owner_ = this;
    const Component& added = *c;
    c->type_ = registry::TypeOf(typeid(added));
    Component* raw = c.get();
    components_.push_back(std::move(c));
    World::Get().RegisterComponent(this, raw);
}

const std::string& Component::typeName() const {
    if (type_) return type_->name;
    // Unregistered types: demangled once each (hooks name their type on every call).
    static std::mutex mu;
    static std::unordered_map<std::type_index, std::string> names;
    std::lock_guard lock(mu);
    // References into an unordered_map survive later inserts, so the returned name stays valid
    // after the lock is released.
    auto [it, added] = names.try_emplace(std::type_index(typeid(*this)));
    if (added) it->second = DemangledName(typeid(*this));
    return it->second;
}

}  // namespace sw
