/*
 * Turns changes to a collider into registrations and rebuilds in the scene's PhysicsWorld.
 * Enabling adds the collider, disabling or destroying it takes it out, and the setters store their
 * value before shapeChanged() asks for a rebuild. Terrain and mesh data are checked once, in the
 * constructors, and shapeSpec() reports a failed check as a size of zero. The contact records
 * reach objects, transforms and bodies through the collider they hold.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"

namespace engine {

namespace {
// Starts at 1 and does not reuse a destroyed collider's number until the counter wraps. Controller
// moves compare serials with those of the previous move to tell a new touch from a continuing one.
std::uint32_t nextSerial() {
    static std::uint32_t counter = 0;
    return ++counter;
}
} // namespace

Collider::Collider() : serial_(nextSerial()) {}

Collider::~Collider() {
    if (world_) world_->remove(*this, false);
    // The world is looked up through the scene because world_ is null once the collider is
    // unregistered, while its ignores can outlast that.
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

// While unregistered there is nothing to rebuild; the new value just stays in its field, where
// shapeSpec() reads it.
void Collider::shapeChanged() {
    if (world_) world_->rebuild(*this);
}

// Walks up from the collider's own object at each call, caching nothing. A disabled body does not
// end the search: with one on the object and an enabled one on its parent, the parent's is
// returned.
Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent()) {
        const GameObject& go = t->gameObject();
        if (!go.activeInHierarchy()) continue;
        if (Rigidbody* rb = go.getComponent<Rigidbody>(); rb && rb->enabled()) return rb;
    }
    return nullptr;
}

// Being registered is not enough: a collider with an unusable size can have a record that is not
// in Bullet.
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

TerrainCollider::TerrainCollider(int columns, int rows, float cellSize, std::vector<float> heights)
    : columns_(columns), rows_(rows), cellSize_(cellSize),
      heights_(std::make_shared<const std::vector<float>>(std::move(heights))) {
    // The sign checks come first, so the casts only see positive counts, and multiplying as size_t
    // keeps a 50000 by 50000 grid from overflowing int.
    valid_ =
        columns_ >= 2 && rows_ >= 2 && std::isfinite(cellSize_) && cellSize_ > 0.0f &&
        heights_->size() == static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    if (valid_) {
        min_ = max_ = heights_->front();
        for (float h : *heights_) {
            if (!std::isfinite(h)) {
                valid_ = false;
                break;
            }
            min_ = std::min(min_, h);
            max_ = std::max(max_, h);
        }
    }
    // A bad height can end the loop with the range half built, so it is reset.
    if (!valid_) min_ = max_ = 0.0f;
}

detail::ShapeSpec TerrainCollider::shapeSpec() const {
    // A broken grid reads as a size of zero, which keeps it out of physics.
    if (!valid_) return {detail::ShapeKind::Terrain, Vec3(0.0f), 1, nullptr};
    return {detail::ShapeKind::Terrain,
            Vec3(static_cast<float>(columns_), static_cast<float>(rows_), cellSize_), 1,
            heights_.get()};
}

float TerrainCollider::heightAt(float x, float z) const {
    if (!valid_) return 0.0f;
    const float gx = std::clamp(x / cellSize_, 0.0f, static_cast<float>(columns_ - 1));
    const float gz = std::clamp(z / cellSize_, 0.0f, static_cast<float>(rows_ - 1));
    // Stopping at the last cell keeps c + 1 inside the grid. With 3 columns and a cell size of 2,
    // x = 4 gives gx = 2, c = 1 and fx = 1.
    const int c = std::min(static_cast<int>(gx), columns_ - 2);
    const int r = std::min(static_cast<int>(gz), rows_ - 2);
    const float fx = gx - static_cast<float>(c), fz = gz - static_cast<float>(r);
    const auto at = [&](int cc, int rr) {
        return (*heights_)[static_cast<std::size_t>(rr) * static_cast<std::size_t>(columns_) +
                           static_cast<std::size_t>(cc)];
    };
    const float h00 = at(c, r), h10 = at(c + 1, r), h01 = at(c, r + 1), h11 = at(c + 1, r + 1);
    // The two triangles of a cell meet on the diagonal from (1, 0) to (0, 1).
    if (fx + fz <= 1.0f) return h00 + fx * (h10 - h00) + fz * (h01 - h00);
    // The far triangle is measured back from h11: with h10 = 1, h01 = 2, h11 = 5, fx = 0.75 and fz
    // = 0.5 the height is 5 - 0.75 - 2 = 2.25.
    return h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fz) * (h10 - h11);
}

MeshCollider::MeshCollider(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
    auto d = std::make_shared<Data>();
    // The vertex limit makes every index that passes the range check fit the int it is stored as.
    valid_ = !indices.empty() && indices.size() % 3 == 0 &&
             vertices.size() < static_cast<std::size_t>(std::numeric_limits<int>::max());
    for (const Vec3& v : vertices)
        valid_ = valid_ && isFinite(v);
    for (std::uint32_t i : indices) {
        valid_ = valid_ && i < vertices.size();
        d->indices.push_back(static_cast<int>(i));
    }
    // Moved only after the loops above, which still read the vertices and their count.
    d->vertices = std::move(vertices);
    data_ = std::move(d);
}

detail::ShapeSpec MeshCollider::shapeSpec() const {
    if (!valid_) return {detail::ShapeKind::Mesh, Vec3(0.0f), 1, nullptr};
    return {detail::ShapeKind::Mesh, Vec3(static_cast<float>(data_->indices.size() / 3), 1, 1), 1,
            data_.get()};
}

} // namespace engine
