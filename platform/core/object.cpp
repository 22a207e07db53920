/*
 * Keeps the scene tree: transforms, active state, parent links and components. A NodeTransform
 * stores only values relative to its parent; world values are computed on request by walking up
 * the parents, so nothing needs refreshing when an ancestor moves. Active state is instead cached
 * in each Node and pushed down the subtree when a placed node's flag or parent changes, and the
 * World is then told if that node's own state flipped. Components join through Attach, which
 * records their type and registers them with the World.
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

// NodeTransform ------------------------------------------------------------------------------

NodeTransform* NodeTransform::parent() const {
    Node* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

// Multiplies the scales axis by axis up to the root, without regard to the rotations in between.
Vec3 NodeTransform::lossyScale() const {
    Vec3 s = localScale_;
    for (NodeTransform* p = parent(); p; p = p->parent()) s = s.Scaled(p->localScale_);
    return s;
}

Quat NodeTransform::rotation() const {
    Quat r = localRot_;
    // Each parent goes on the left, so the local rotation is applied first and the root's last.
    for (NodeTransform* p = parent(); p; p = p->parent()) r = p->localRot_ * r;
    return r;
}

void NodeTransform::setRotation(Quat world) {
    NodeTransform* p = parent();
    // Takes the parent's rotation off the front: under a parent at z 90, a world z of 120 is
    // stored as 30.
    localRot_ = p ? p->rotation().Inverse() * world : world;
}

Vec3 NodeTransform::TransformPoint(Vec3 local) const {
    return position() + rotation().Rotate(local.Scaled(lossyScale()));
}

Vec3 NodeTransform::InverseTransformPoint(Vec3 world) const {
    Vec3 d = rotation().Inverse().Rotate(world - position());
    Vec3 s = lossyScale();
    // An axis scaled to zero has no inverse; it yields 0 instead of infinity or NaN.
    auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
    return {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
}

// Recurses through the parent's TransformPoint up to the root: local x 3 under an unrotated root
// at x 10 with scale 2 gives 16.
Vec3 NodeTransform::position() const {
    NodeTransform* p = parent();
    return p ? p->TransformPoint(localPos_) : localPos_;
}

void NodeTransform::setPosition(Vec3 world) {
    NodeTransform* p = parent();
    localPos_ = p ? p->InverseTransformPoint(world) : world;
}

// Node -----------------------------------------------------------------------------

Node::Node(std::string name, int scene)
    : name_(std::move(name)), scene_(scene), transform_(*this) {}

Node::~Node() = default;

void Node::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    // Before placement only the flag is recorded; activeInHierarchy_ stays as it is and the World
    // is not told.
    if (!placed_) return;
    bool parentActive = !parent_ || parent_->activeInHierarchy_;
    bool was = activeInHierarchy_;
    bool now = on && parentActive;
    // Under an inactive parent the flag changes nothing in effect, so there is nothing to
    // announce.
    if (was == now) return;
    UpdateActiveInHierarchy(parentActive);
    if (now)
        World::Get().OnActivated(this);
    else
        World::Get().OnDeactivated(this);
}

void Node::UpdateActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = placed_ && activeSelf_ && parentActive;
    for (auto* c : children_) c->UpdateActiveInHierarchy(activeInHierarchy_);
}

void Node::SetParent(Node* p, bool worldPositionStays) {
    if (p == parent_) return;
    // Refuses a parent within this node's own subtree. Such a link would close a loop, and each
    // walk along parent_ would run for ever.
    for (Node* a = p; a; a = a->parent_)
        if (a == this) {
            LogError("Node", "SetParent",
                     "'" + p->path() + "' is '" + path() + "' or inside it; the parent stays");
            return;
        }
    // World values must be read before the links change, since they are computed through the
    // current parent.
    Vec3 wp = transform_.position();
    Quat wr = transform_.rotation();
    Vec3 ws = transform_.lossyScale();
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
    if (worldPositionStays) {
        transform_.setPosition(wp);
        transform_.setRotation(wr);
        // The new local scale is the old world scale divided by the parent's: 2 under a parent of
        // 4 becomes 0.5.
        Vec3 ps = p ? p->transform_.lossyScale() : Vec3{1, 1, 1};
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        transform_.setLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    }
    if (placed_) {
        bool was = activeInHierarchy_;
        UpdateActiveInHierarchy(!p || p->activeInHierarchy_);
        // Told last, when links, scene and transform are settled. A move between two active
        // parents reports nothing.
        if (!was && activeInHierarchy_) world.OnActivated(this);
        if (was && !activeInHierarchy_) world.OnDeactivated(this);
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

// Walks one name at a time through direct children: "a/b" finds child a of this node, then b of a.
// A missing step gives nullptr. An empty path or a trailing slash looks for a child with an empty
// name.
Node* Node::Find(const std::string& relPath) {
    Node* cur = this;
    std::size_t start = 0;
    while (cur && start <= relPath.size()) {
        auto slash = relPath.find('/', start);
        std::string part =
            relPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        Node* next = nullptr;
        // Among children of the same name the first wins, but one waiting to be destroyed is
        // passed over, so its replacement is found.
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

Component* Node::AddComponent(const TypeInfo& type) {
    if (!type.factory) return nullptr;
    auto c = type.factory();
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

void Node::Attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    // typeid on a reference gives the object's actual derived type, not Component.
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
    // References to map elements survive its growth and nothing is erased, so the returned name
    // stays valid after the lock is released.
    static std::unordered_map<std::type_index, std::string> names;
    std::lock_guard lock(mu);
    auto [it, added] = names.try_emplace(std::type_index(typeid(*this)));
    if (added) it->second = DemangledName(typeid(*this));
    return it->second;
}

}  // namespace sw
