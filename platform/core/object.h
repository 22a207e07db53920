// Scene objects, their transform and their components.
//
// A Node has a name, a tag, an active flag, a transform (local position, rotation and
// scale; world values through the parent chain), ordered children and components. Objects
// belong to the World (platform/core/world.h), which creates, finds and destroys them.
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

class NodeTransform {
  public:
    explicit NodeTransform(Node& owner) : owner_(owner) {}

    Vec3 localPosition() const { return localPos_; }
    void setLocalPosition(Vec3 p) { localPos_ = p; }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Quat localRotation() const { return localRot_; }
    void setLocalRotation(Quat q) { localRot_ = q; }
    void setLocalEulerAngles(Vec3 deg) { localRot_ = Quat::FromEuler(deg); }
    Vec3 localEulerAngles() const { return localRot_.ToEuler(); }

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().ToEuler(); }
    void setEulerAngles(Vec3 deg) { setRotation(Quat::FromEuler(deg)); }
    // Product of the local scales up the parent chain.
    Vec3 lossyScale() const;
    // Rotates about the local z axis (the one facing the viewer), in degrees.
    void RotateZ(float deg) { localRot_ = localRot_ * Quat::FromEuler({0, 0, deg}); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    Node& node() const { return owner_; }
    NodeTransform* parent() const;

  private:
    Node& owner_;
    Vec3 localPos_{};
    Quat localRot_{};
    Vec3 localScale_{1, 1, 1};
};

class Node final : public Object {
  public:
    Node(std::string name, int scene);
    ~Node() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs OnEnable / OnDisable (and the first OnCreate) of the behaviours that change state.
    void SetActive(bool on);

    NodeTransform& transform() { return transform_; }
    const NodeTransform& transform() const { return transform_; }

    Node* parent() const { return parent_; }
    const std::vector<Node*>& children() const { return children_; }
    Node* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    int childCount() const { return static_cast<int>(children_.size()); }
    // Re-parents; with worldPositionStays the world position, rotation and scale are kept.
    void SetParent(Node* p, bool worldPositionStays = true);
    Node* root();
    // Path from the scene root: "Canvas/Tools/Tool-0".
    std::string path() const;
    // Finds a descendant by a relative path of names ("Tools/Tool-0").
    Node* Find(const std::string& relPath);

    int scene() const { return scene_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren() const;
    template <typename T, typename... A>
    T* AddComponent(A&&... a) {
        auto c = std::make_unique<T>(std::forward<A>(a)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Adds a component made by a registered type's factory.
    Component* AddComponent(const TypeInfo& type);

    bool destroyPending() const { return destroyPending_; }

  private:
    friend class World;
    void Attach(std::unique_ptr<Component> c);
    void UpdateActiveInHierarchy(bool parentActive);

    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set once the object is placed in the world
    bool placed_ = false;
    bool destroyPending_ = false;
    int scene_;
    NodeTransform transform_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

class Component : public Object {
  public:
    Node& node() const { return *owner_; }
    NodeTransform& transform() const { return owner_->transform(); }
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
T* Node::GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto* c : children_)
        if (auto* t = c->GetComponentInChildren<T>()) return t;
    return nullptr;
}

}  // namespace sw
