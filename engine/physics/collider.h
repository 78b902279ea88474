#pragma once
// Colliders: the shapes objects present to the physics world. A collider
// follows its object's world pose (scale included). It is solid, or a trigger
// volume that reports overlaps and never blocks. A disabled collider, or one
// on an inactive object, takes no part in moves, queries or events.
//
// Sizes are in the object's local units; a size of zero or below (or not a
// number) leaves the collider out of physics with one log line until it is
// given a usable size.

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/physics/collision.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

namespace detail {
struct ColliderRecord;
struct WorldImpl;
enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, Plane, Controller, Terrain, Mesh };
// The local shape before the object's scale: box full size; sphere radius in
// x; capsule radius in x, total height in y; plane size in x and z;
// controller radius in x, height in y; terrain columns in x, rows in y, cell size in z;
// a mesh its triangle count in x.
struct ShapeSpec {
    ShapeKind kind;
    Vec3 dims;
    int axis = 1;               // capsules: 0 x, 1 y, 2 z
    const void* data = nullptr; // terrain: its heights, one shape per grid
};
} // namespace detail

class Collider : public Component {
  public:
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    // Offset of the shape from the object's origin, in local units.
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& center);

    // The enabled rigid body this collider moves with: on its own object or
    // the nearest parent that has one.
    Rigidbody* attachedRigidbody() const;
    // Taking part in physics right now: enabled, on an active object, with a
    // usable size and a finite pose.
    bool inWorld() const;
    // A number that no other collider of this run shares.
    std::uint32_t serial() const { return serial_; }

    void onEnable() override;
    void onDisable() override;

  protected:
    Collider();
    // Subclasses call this whenever the shape's size changes.
    void shapeChanged();
    // The world this collider is registered with, or null.
    PhysicsWorld* world() const { return world_; }

  private:
    friend class PhysicsWorld;
    friend struct detail::WorldImpl;
    virtual detail::ShapeSpec shapeSpec() const = 0;
    virtual const char* typeName() const = 0;

    Vec3 center_{0.0f};
    bool trigger_ = false;
    std::uint32_t serial_;
    bool hasIgnores_ = false;
    PhysicsWorld* world_ = nullptr;            // set while registered
    detail::ColliderRecord* record_ = nullptr; // owned by world_
};

class BoxCollider : public Collider {
  public:
    explicit BoxCollider(const Vec3& size = Vec3(1.0f)) : size_(size) {}
    // Full extent along each local axis.
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& size);

  private:
    detail::ShapeSpec shapeSpec() const override { return {detail::ShapeKind::Box, size_}; }
    const char* typeName() const override { return "BoxCollider"; }
    Vec3 size_;
};

class SphereCollider : public Collider {
  public:
    explicit SphereCollider(float radius = 0.5f) : radius_(radius) {}
    float radius() const { return radius_; }
    void setRadius(float radius);

  private:
    detail::ShapeSpec shapeSpec() const override {
        return {detail::ShapeKind::Sphere, Vec3(radius_, 0.0f, 0.0f)};
    }
    const char* typeName() const override { return "SphereCollider"; }
    float radius_;
};

class CapsuleCollider : public Collider {
  public:
    explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f)
        : radius_(radius), height_(height) {}
    float radius() const { return radius_; }
    void setRadius(float radius);
    // Total height, caps included; a height below twice the radius makes a sphere.
    float height() const { return height_; }
    void setHeight(float height);
    // Local axis along the height: 0 x, 1 y, 2 z.
    int direction() const { return direction_; }
    void setDirection(int axis);

  private:
    detail::ShapeSpec shapeSpec() const override {
        return {detail::ShapeKind::Capsule, Vec3(radius_, height_, 0.0f), direction_};
    }
    const char* typeName() const override { return "CapsuleCollider"; }
    float radius_;
    float height_;
    int direction_ = 1;
};

// Flat ground through the centre, facing the object's up: endless unless
// given a size, and solid below its surface (a metre deep when sized).
// Cheaper than a big box for the same ground.
class PlaneCollider : public Collider {
  public:
    static constexpr float kEndless = std::numeric_limits<float>::infinity();
    explicit PlaneCollider(const Vec2& size = Vec2(kEndless)) : size_(size) {}
    // Extent along local x and z; kEndless in both for no edge.
    const Vec2& size() const { return size_; }
    void setSize(const Vec2& size);

  private:
    detail::ShapeSpec shapeSpec() const override {
        return {detail::ShapeKind::Plane, Vec3(size_.x, 0.0f, size_.y)};
    }
    const char* typeName() const override { return "PlaneCollider"; }
    Vec2 size_;
};

// Ground of real height: a grid of heights over the object's local x-z
// plane. Column c and row r sit at local (c * cellSize, heights[r * columns
// + c], r * cellSize), so the object's origin is the grid's first corner;
// each cell is two triangles split from (c + 1, r) to (c, r + 1). The
// object's yaw turns it and its scale stretches it. Moves, rays and contacts
// meet the same triangles that heightAt() reads.
class TerrainCollider : public Collider {
  public:
    // columns and rows of at least 2, heights.size() == columns * rows; any
    // other grid (or a height that is not a number) leaves it out of physics.
    TerrainCollider(int columns, int rows, float cellSize, std::vector<float> heights);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    float cellSize() const { return cellSize_; }
    const std::vector<float>& heights() const { return *heights_; }
    const std::shared_ptr<const std::vector<float>>& heightsShared() const { return heights_; }
    float minHeight() const { return min_; }
    float maxHeight() const { return max_; }
    // Surface height at local x, z (clamped to the grid), in local units.
    float heightAt(float x, float z) const;

  private:
    friend struct detail::WorldImpl;
    detail::ShapeSpec shapeSpec() const override;
    const char* typeName() const override { return "TerrainCollider"; }
    int columns_, rows_;
    float cellSize_;
    std::shared_ptr<const std::vector<float>> heights_;
    float min_ = 0.0f, max_ = 0.0f;
    bool valid_ = false;
};

// A still surface of triangles in the object's local space (a road that
// follows the hills, say), solid on both faces. Indices come in threes.
class MeshCollider : public Collider {
  public:
    // Indices out of range, a count not a multiple of three, no triangle or a
    // vertex that is not a finite number leave it out of physics.
    MeshCollider(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);

    struct Data {
        std::vector<Vec3> vertices;
        std::vector<int> indices;
    };
    const Data& data() const { return *data_; }
    const std::shared_ptr<const Data>& dataShared() const { return data_; }

  private:
    detail::ShapeSpec shapeSpec() const override;
    const char* typeName() const override { return "MeshCollider"; }
    std::shared_ptr<const Data> data_;
    bool valid_ = false;
};

} // namespace engine
