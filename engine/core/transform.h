#pragma once
// Position, rotation and scale of an object, in a parent-child hierarchy.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/math.h"

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform;

// Told whenever a transform's world pose changes (its own or a parent's), so
// a system that mirrors poses elsewhere (the physics world) hears about the
// few objects that moved instead of polling every one it holds.
class TransformWatcher {
  public:
    virtual void worldPoseChanged(Transform& transform) = 0;

  protected:
    ~TransformWatcher() = default;
};

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform();

    GameObject& gameObject() const { return *owner_; }

    // Local values, relative to the parent.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return engine::eulerAngles(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(euler(degrees)); }

    // World values.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return engine::eulerAngles(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(euler(degrees)); }
    void setPositionAndRotation(const Vec3& p, const Quat& q);
    const Mat4& localToWorld() const;

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    // Turns the object so its forward is `direction` (world), keeping it upright.
    void setForward(const Vec3& direction);

    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const {
        return glm::inverse(rotation()) * world;
    }

    void lookAt(const Vec3& worldTarget, const Vec3& worldUp = kUp);
    void lookAt(const Transform& target, const Vec3& worldUp = kUp) {
        lookAt(target.position(), worldUp);
    }
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void translate(const Vec3& delta, Space space = Space::Self);

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Re-parents; with `keepWorld` the object stays where it is in the world.
    void setParent(Transform* parent, bool keepWorld = true);
    const std::vector<Transform*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Transform* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    Transform& root();
    bool isChildOf(const Transform& other) const;
    // First direct child of that name, or null.
    Transform* find(std::string_view name) const;

    // Increases whenever the world pose of this transform changes (its own or a
    // parent's). Systems compare it with what they last saw.
    std::uint64_t changeStamp() const { return stamp_; }
    // One watcher per transform; null to stop watching.
    void setWatcher(TransformWatcher* watcher) { watcher_ = watcher; }
    TransformWatcher* watcher() const { return watcher_; }

  private:
    void markDirty();
    void refresh() const;

    GameObject* owner_;
    TransformWatcher* watcher_ = nullptr;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};

    mutable bool dirty_ = true;
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vec3 worldScale_{1.0f};
    std::uint64_t stamp_ = 1;
};

} // namespace engine
