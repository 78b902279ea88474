#pragma once
// Behaviour attached to a GameObject. The engine calls the virtual callbacks;
// every one is empty by default. Override them as public members: the engine
// skips the per-frame callbacks a component type does not override.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct ControllerHit;
class Gui;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *go_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool compareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Lifecycle.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // The program is ending (Engine::applicationQuit), every scene still
    // standing: the moment to keep what must outlast the run.
    virtual void onApplicationQuit() {}
    // Physics.
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onControllerColliderHit(const ControllerHit&) {}
    // The immediate-mode GUI pass.
    virtual void onGui(Gui&) {}
    // A message sent to the object by name (sendMessage).
    virtual void receive(std::string_view /*message*/) {}

    // Timed sequences and repeated calls owned by this component. They keep
    // running while the component is disabled and end when its object is
    // deactivated or destroyed.
    SequenceHandle startSequence(Sequence sequence);
    void stopSequence(SequenceHandle handle);
    void stopAllSequences();
    void invoke(std::string name, float delay, std::function<void()> fn);
    void invokeRepeating(std::string name, float firstDelay, float interval,
                         std::function<void()> fn);
    void cancelInvoke(std::string_view name);
    bool isInvoking(std::string_view name) const;

    // Lookups on the owning object.
    template <class T> T* getComponent() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;

  private:
    friend class GameObject;
    friend class Engine;
    friend class Scheduler;

    enum Callback : std::uint8_t { kUpdate = 1, kFixed = 2, kLate = 4, kGui = 8 };

    void activate();   // object became active in the hierarchy
    void deactivate(); // object left the hierarchy's active part

    GameObject* go_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableDelivered_ = false; // onEnable called and onDisable not yet
    bool destroyed_ = false;
    bool pendingStart_ = false;
    std::uint8_t callbacks_ = 0;
    // Place in the engine's update, fixedUpdate, lateUpdate and onGui lists; -1 when not in one.
    std::int32_t listIndex_[4] = {-1, -1, -1, -1};
    std::vector<std::uint32_t> sequenceSlots_; // may hold stale slots
};

namespace detail {
// True unless T is known to inherit the empty base version of the callback.
// (A private override is not visible here and counts as an override.)
template <class T> constexpr bool overridesUpdate = !requires {
    requires std::is_same_v<decltype(&T::update), void (Component::*)()>;
};
template <class T> constexpr bool overridesFixedUpdate = !requires {
    requires std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>;
};
template <class T> constexpr bool overridesLateUpdate = !requires {
    requires std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;
};
template <class T> constexpr bool overridesOnGui = !requires {
    requires std::is_same_v<decltype(&T::onGui), void (Component::*)(Gui&)>;
};
} // namespace detail

} // namespace engine
