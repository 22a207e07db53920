// Nodes, their place and their parts.
//
// A Node has a name, a tag, an on/off flag (and whether it is on in the tree: it and every
// ancestor on), a place (its own position, rotation and scale, relative to the parent; world
// values through the parent chain), ordered children and parts (components and behaviours, got
// and added by type). Nodes belong to the World (platform/core/world.h), which creates, finds
// and destroys them.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace sw {

class Component;
class Node;
struct TypeInfo;

class Place {
  public:
    explicit Place(Node& owner) : owner_(owner) {}

    Vec3 ownPosition() const { return ownPos_; }
    void setOwnPosition(Vec3 p) { ownPos_ = p; }
    Vec3 ownScale() const { return ownScale_; }
    void setOwnScale(Vec3 s) { ownScale_ = s; }
    Quat ownRotation() const { return ownRot_; }
    void setOwnRotation(Quat q) { ownRot_ = q; }
    void setOwnAngles(Vec3 deg) { ownRot_ = Quat::FromEuler(deg); }
    Vec3 ownAngles() const { return ownRot_.ToEuler(); }

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 angles() const { return rotation().ToEuler(); }
    void setAngles(Vec3 deg) { setRotation(Quat::FromEuler(deg)); }
    // Product of the own scales up the parent chain.
    Vec3 worldScale() const;
    // Rotates about the local z axis (the one facing the viewer), in degrees.
    void RotateZ(float deg) { ownRot_ = ownRot_ * Quat::FromEuler({0, 0, deg}); }

    Vec3 ToWorld(Vec3 own) const;
    Vec3 FromWorld(Vec3 world) const;

    Node& node() const { return owner_; }
    Place* parent() const;

  private:
    Node& owner_;
    Vec3 ownPos_{};
    Quat ownRot_{};
    Vec3 ownScale_{1, 1, 1};
};

class Node final : public Object {
  public:
    Node(std::string name, int scene);
    ~Node() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }

    bool on() const { return on_; }
    bool onInTree() const { return onInTree_; }
    // Runs OnEnable / OnDisable (and the first OnCreate) of the behaviours that change state.
    void SetOn(bool on);

    Place& place() { return place_; }
    const Place& place() const { return place_; }

    Node* parent() const { return parent_; }
    const std::vector<Node*>& children() const { return children_; }
    Node* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    int childCount() const { return static_cast<int>(children_.size()); }
    // Re-parents; with keepWorld the world position, rotation and scale are kept.
    void SetParent(Node* p, bool keepWorld = true);
    Node* root();
    // Path from the scene root: "Canvas/Tools/Tool-0".
    std::string path() const;
    // Finds a descendant by a relative path of names ("Tools/Tool-0").
    Node* Find(const std::string& relPath);

    int scene() const { return scene_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <typename T>
    T* Get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // The first part of type T on this node or below it, in tree order.
    template <typename T>
    T* FindInChildren() const;
    template <typename T, typename... A>
    T* Add(A&&... a) {
        auto c = std::make_unique<T>(std::forward<A>(a)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Adds a component made by a registered type's factory.
    Component* Add(const TypeInfo& type);

    bool destroyPending() const { return destroyPending_; }

  private:
    friend class World;
    void Attach(std::unique_ptr<Component> c);
    void UpdateOnInTree(bool parentActive);

    std::string name_;
    std::string tag_;
    bool on_ = true;
    bool onInTree_ = false;  // set once the object is placed in the world
    bool placed_ = false;
    bool destroyPending_ = false;
    int scene_;
    Place place_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

class Component : public Object {
  public:
    Node& node() const { return *owner_; }
    Place& place() const { return owner_->place(); }
    // The registered type, or nullptr for a type without a registration.
    const TypeInfo* typeInfo() const { return type_; }
    // The registered name, else the demangled C++ name; stays valid for the whole run.
    const std::string& typeName() const;
    bool destroyPending() const { return destroyPending_; }

  protected:
    Component() = default;

  private:
    friend class Node;
    friend class World;
    Node* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool destroyPending_ = false;
};

template <typename T>
T* Node::FindInChildren() const {
    if (auto* t = Get<T>()) return t;
    for (auto* c : children_)
        if (auto* t = c->FindInChildren<T>()) return t;
    return nullptr;
}

}  // namespace sw
