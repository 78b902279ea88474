/*
 * Holds an object's identity, its cached activity and its components, and answers typed lookups
 * over them and over the transform hierarchy. addComponent works out at compile time which
 * per-frame callbacks a type overrides and hands the new component to attach, which stores it and
 * registers it with the engine. Lookups walk the component list with dynamic_cast and skip
 * components already marked destroyed. The object owns its components through unique_ptr, so the
 * pointers that lookups return are borrowed.
 */
#pragma once
// A scene object: name, tag, layer, active flag, transform and components.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;
class Engine;

class GameObject : public Object {
  public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    // Compares against a view, so testing a literal builds no string.
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    // Destruction has been requested or is under way.
    bool isDestroying() const { return destroyRequested_; }

    template <class T, class... Args> T& addComponent(Args&&... args);
    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Changes whenever a component is added or destroyed, so a component may
    // keep another it looked up until this moves on.
    std::uint32_t componentsStamp() const { return componentsStamp_; }

    // Delivers a message to every component's receive().
    void sendMessage(std::string_view message);

    // Called by Transform when the parent changes.
    void hierarchyChanged();

  private:
    friend class Engine;
    friend class Scene;
    friend class Component;

    Component& attach(std::unique_ptr<Component> c, std::uint8_t callbacks);
    void refreshActivation();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // Cached result of activeSelf_ combined with the parent's own cached flag; refreshActivation
    // keeps it current. With activeSelf_ true under an inactive parent, this is false.
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    // Once set, attach and refreshActivation no longer activate or deactivate components, though
    // the activity flag itself still updates.
    bool destroyed_ = false;
    std::size_t sceneIndex_ = 0;
    // Where the object sits in its scene's list of objects with its tag.
    static constexpr std::size_t kNotTagged = static_cast<std::size_t>(-1);
    // kNotTagged means the scene's tag index does not hold this object, and setTag then changes
    // the string alone.
    std::size_t tagSlot_ = kNotTagged;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint32_t componentsStamp_ = 0;
};

// ---- templates -------------------------------------------------------------

template <class T, class... Args> T& GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    // One bit for each overridden callback, so a type overriding update and onGui gets kUpdate |
    // kGui and a type overriding none gets 0.
    std::uint8_t cb = 0;
    if constexpr (detail::overridesUpdate<T>) cb |= Component::kUpdate;
    if constexpr (detail::overridesFixedUpdate<T>) cb |= Component::kFixed;
    if constexpr (detail::overridesLateUpdate<T>) cb |= Component::kLate;
    if constexpr (detail::overridesOnGui<T>) cb |= Component::kGui;
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    // Taken before the move: ownership passes to attach, but the component stays at the same heap
    // address.
    T& ref = *c;
    attach(std::move(c), cb);
    return ref;
}

template <class T> T* GameObject::getComponent() const {
    // Scans in attachment order, so the first match wins when several fit. dynamic_cast also
    // accepts a component whose class derives from T.
    for (const auto& c : components_)
        if (c && !c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (c && !c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    // An inactive object hides its whole subtree, since nothing below it can be active in the
    // hierarchy either.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    // Depth first: the first child's entire subtree is searched before the second child is looked
    // at.
    for (Transform* child : transform_.children())
        if (T* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : getComponents<T>())
        out.push_back(t);
    for (Transform* child : transform_.children())
        for (T* t : child->gameObject().getComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    return out;
}

template <class T> T* GameObject::getComponentInParent() const {
    // Starts at this object itself and climbs to the root. Activity is not checked, so a component
    // on an inactive ancestor is found too.
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
}

// The Component lookups are defined here because they need the complete GameObject type.
template <class T> T* Component::getComponent() const {
    return go_->getComponent<T>();
}
template <class T> T* Component::getComponentInChildren(bool includeInactive) const {
    return go_->getComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::getComponentInParent() const {
    return go_->getComponentInParent<T>();
}

} // namespace engine
