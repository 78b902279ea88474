/*
 * Stores each pose as local values and derives the world pose only when it is read. A local setter
 * writes its value and calls markDirty, which flags the whole subtree; the next world read goes
 * through refresh, which asks the parent for its world pose first and so works up the chain. World
 * setters convert their argument into the parent's space and end in the local setters. Parent and
 * child pointers are plain links that setParent and the destructor must change on both sides
 * together.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"

namespace engine {

namespace {
// One counter serves all transforms. The first stamp given out is 2, so it already differs from
// the 1 a new transform starts with.
std::uint64_t nextStamp() {
    static std::uint64_t counter = 1;
    return ++counter;
}
} // namespace

// Unlinks in both directions, so neither the parent nor a child keeps a pointer to this object.
// Children are not deleted; they become roots.
Transform::~Transform() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    for (Transform* c : children_)
        c->parent_ = nullptr;
}

// Does not stop at a transform that is already dirty: each change must give the whole subtree new
// stamps and reach its watchers, even if nobody has read the pose in between.
void Transform::markDirty() {
    stamp_ = nextStamp();
    // Set before the watcher is called, so a watcher that reads the pose at once gets a recomputed
    // one.
    dirty_ = true;
    if (watcher_) watcher_->worldPoseChanged(*this);
    for (Transform* c : children_)
        c->markDirty();
}

void Transform::refresh() const {
    if (!dirty_) return;
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    if (parent_) {
        // The parent's getters refresh it in turn, so a dirty chain is brought up to date from the
        // root down.
        world_ = parent_->localToWorld() * local;
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
        // A product per axis: parent scale 2 and local scale 3 give 6. Rotation between the two is
        // not taken into account.
        worldScale_ = parent_->lossyScale() * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    markDirty();
}
void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    markDirty();
}

const Mat4& Transform::localToWorld() const {
    refresh();
    return world_;
}
Vec3 Transform::position() const {
    return Vec3(localToWorld()[3]);
}
Quat Transform::rotation() const {
    refresh();
    return worldRotation_;
}
Vec3 Transform::lossyScale() const {
    refresh();
    return worldScale_;
}

void Transform::setPosition(const Vec3& p) {
    // Undoes the parent's matrix: under an unrotated, unscaled parent at x = 10, world x = 12
    // becomes local x = 2.
    if (parent_)
        setLocalPosition(Vec3(glm::inverse(parent_->localToWorld()) * Vec4(p, 1.0f)));
    else
        setLocalPosition(p);
}

void Transform::setRotation(const Quat& q) {
    if (parent_)
        setLocalRotation(glm::inverse(parent_->rotation()) * q);
    else
        setLocalRotation(q);
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

void Transform::setForward(const Vec3& direction) {
    setRotation(lookRotation(direction, kUp));
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    return Vec3(localToWorld() * Vec4(local, 1.0f));
}
Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(localToWorld()) * Vec4(world, 1.0f));
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 d = target - position();
    // Compares the squared length, so a target nearer than about 1e-6 gives no usable direction
    // and the rotation stays as it is.
    if (glm::dot(d, d) < 1e-12f) return;
    setRotation(lookRotation(d, worldUp));
}

void Transform::rotate(const Vec3& eulerDegrees, Space space) {
    const Quat r = euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
    const Quat r = angleAxis(degrees, axis);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat r = angleAxis(degrees, axis);
    const Vec3 p = position();
    setPosition(point + r * (p - point));
    setRotation(r * rotation());
}

void Transform::translate(const Vec3& delta, Space space) {
    if (space == Space::Self)
        setPosition(position() + rotation() * delta);
    else
        setPosition(position() + delta);
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->isChildOf(*this)) return; // would make a cycle
    // Read before the links change, because a dirty pose would otherwise be worked out under the
    // new parent.
    const Vec3 p = position();
    const Quat q = rotation();
    const Vec3 s = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        if (parent_) {
            const Vec3 ps = parent_->lossyScale();
            // World scale 6 under a parent scale of 2 gives local 3. On an axis where the parent's
            // scale is 0, the world value is kept to avoid dividing by zero.
            localScale_ = Vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                               ps.z != 0 ? s.z / ps.z : s.z);
        } else {
            localScale_ = s;
        }
        markDirty();
        setPosition(p);
        setRotation(q);
    } else {
        markDirty();
    }
    // Comes last, when links and pose are settled; the early returns above do not notify.
    owner_->hierarchyChanged();
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

// The walk starts at this transform itself, so a transform counts as its own child.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform* Transform::find(std::string_view name) const {
    for (Transform* c : children_)
        if (c->gameObject().name() == name) return c;
    return nullptr;
}

} // namespace engine
