/*
 * Connects a game object to its scene and engine when components are attached, tags change or
 * activity switches. Both setActive and a parent change end in refreshActivation, which compares
 * the new state with the cached one, notifies this object's components and then descends to the
 * children. Component callbacks run inside these loops, so the loops allow for lists that change
 * under them.
 */
#include "engine/core/game_object.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Components go first: their destructors may still look at the transform.
    components_.clear();
}

Component& GameObject::attach(std::unique_ptr<Component> c, std::uint8_t callbacks) {
    c->go_ = this;
    c->callbacks_ = callbacks;
    Component& ref = *c;
    components_.push_back(std::move(c));
    ++componentsStamp_;
    Engine& engine = Engine::current();
    engine.registerComponent(ref);
    // While the scene is not live or a build is in progress, the component is registered but not
    // activated here.
    if (scene_->isLive() && !engine.deferActivation() && activeInHierarchy_ && !destroyed_)
        ref.activate();
    return ref;
}

void GameObject::setTag(std::string tag) {
    if (tag == tag_) return;
    const bool indexed = tagSlot_ != kNotTagged;
    // Must come out of the index while tag_ still holds the old tag.
    if (indexed) scene_->unindexTag(*this);
    tag_ = std::move(tag);
    if (indexed) scene_->indexTag(*this);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActivation();
}

void GameObject::hierarchyChanged() {
    refreshActivation();
}

void GameObject::refreshActivation() {
    const Transform* parent = transform_.parent();
    const bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    // Children see only this flag of their parent, so an unchanged value ends the walk.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Engine& engine = Engine::current();
    if (scene_->isLive() && !engine.deferActivation() && !destroyed_) {
        // Index loop: callbacks may add components to this object.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (now)
                c->activate();
            else
                c->deactivate();
        }
    }
    // A copy, because callbacks in a child may reparent objects and alter the real list.
    const std::vector<Transform*> children = transform_.children();
    for (Transform* child : children)
        child->gameObject().refreshActivation();
}

void GameObject::sendMessage(std::string_view message) {
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (!components_[i]->destroyed_) components_[i]->receive(message);
}

} // namespace engine
