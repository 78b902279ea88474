#include "engine/physics/collider.h"

#include <atomic>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"

namespace engine {

namespace {
std::uint32_t nextSerial() {
    static std::uint32_t counter = 0;
    return ++counter;
}
} // namespace

Collider::Collider() : serial_(nextSerial()) {}

Collider::~Collider() {
    if (world_) world_->remove(*this, false);
    if (hasIgnores_)
        if (PhysicsWorld* w = gameObject().scene().findSystem<PhysicsWorld>())
            w->forgetIgnores(*this);
}

void Collider::onEnable() {
    gameObject().scene().system<PhysicsWorld>().add(*this);
}

void Collider::onDisable() {
    if (world_) world_->remove(*this, true);
}

void Collider::setTrigger(bool trigger) {
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    shapeChanged();
}

void Collider::setCenter(const Vec3& center) {
    center_ = center;
    shapeChanged();
}

void Collider::shapeChanged() {
    if (world_) world_->rebuild(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent()) {
        const GameObject& go = t->gameObject();
        if (!go.activeInHierarchy()) continue;
        if (Rigidbody* rb = go.getComponent<Rigidbody>(); rb && rb->enabled()) return rb;
    }
    return nullptr;
}

bool Collider::inWorld() const {
    return record_ && record_->inBullet;
}

void BoxCollider::setSize(const Vec3& size) {
    size_ = size;
    shapeChanged();
}

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}
void CapsuleCollider::setHeight(float height) {
    height_ = height;
    shapeChanged();
}
void CapsuleCollider::setDirection(int axis) {
    direction_ = axis;
    shapeChanged();
}

void PlaneCollider::setSize(const Vec2& size) {
    size_ = size;
    shapeChanged();
}

// ---- contact records --------------------------------------------------------------

GameObject& Collision::gameObject() const {
    return collider->gameObject();
}
Transform& Collision::transform() const {
    return collider->transform();
}
Rigidbody* Collision::rigidbody() const {
    return collider->attachedRigidbody();
}

GameObject& ControllerHit::gameObject() const {
    return collider->gameObject();
}
Transform& ControllerHit::transform() const {
    return collider->transform();
}

GameObject* RaycastHit::gameObject() const {
    Collider* c = collider.get();
    return c ? &c->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
    Collider* c = collider.get();
    return c ? &c->transform() : nullptr;
}

} // namespace engine
