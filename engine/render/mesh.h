#pragma once
// Triangle meshes built in code: positions, normals, texture coordinates and
// indices, with the primitives the game's content is made of and merging
// for compound shapes.
//
// Winding: for every triangle (a, b, c), cross(b - a, c - a) points out of
// the surface, the same way as its vertex normals. Primitives are centred on
// the origin; round ones stand along y.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace engine {

struct Bounds {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

// How a vertex follows a skeleton: up to four bones (indices into the
// skinning palette) with weights that add up to 1. Unused places weigh 0.
struct SkinWeights {
    std::array<std::uint8_t, 4> bones{0, 0, 0, 0};
    Vec4 weights{1.0f, 0.0f, 0.0f, 0.0f};
};

class Mesh {
  public:
    // Tint slots a skinned vertex can take its colour from (see setTints).
    static constexpr int kTintSlots = 8;

    explicit Mesh(std::string name = {});
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(Mesh&& other) noexcept;
    // No silent copies: a copy is a new mesh with its own id, made by clone().
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::shared_ptr<Mesh> clone() const;

    std::uint64_t id() const { return id_; }
    // Increases whenever the vertices or triangles change.
    std::uint64_t changeStamp() const { return stamp_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    const std::vector<Vec3>& positions() const { return positions_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec2>& uvs() const { return uvs_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    std::size_t vertexCount() const { return positions_.size(); }
    std::size_t triangleCount() const { return indices_.size() / 3; }

    // Replaces everything. Mismatched counts, an index count that is not a
    // multiple of three or an index past the vertices are refused with a log
    // line naming the mesh; the mesh is left as it was.
    bool set(std::vector<Vec3> positions, std::vector<Vec3> normals, std::vector<Vec2> uvs,
             std::vector<std::uint32_t> indices);
    // Texture coordinates only; one per vertex, else refused with a log line.
    bool setUvs(std::vector<Vec2> uvs);

    // ---- skinning (optional; set() clears it) ----------------------------------
    // One entry per vertex, else refused with a log line. Weights are scaled
    // to add up to 1; a vertex with no weight at all follows bone 0.
    bool setSkin(std::vector<SkinWeights> skin);
    const std::vector<SkinWeights>& skin() const { return skin_; }
    bool skinned() const { return !skin_.empty(); }
    // Which tint slot (0 .. kTintSlots - 1) each vertex takes its colour from,
    // so one surface can wear a coat, a mane and hooves of colours chosen per
    // object. Slot 0 also carries the material's texture. One per vertex.
    bool setTints(std::vector<std::uint8_t> slots);
    const std::vector<std::uint8_t>& tints() const { return tints_; }

    // Appends `other`, moved by `transform`. Skin and tints survive only when
    // both meshes carry them. Normals follow the transform's
    // inverse transpose; a mirroring transform keeps triangles facing out.
    void merge(const Mesh& other, const Mat4& transform = Mat4(1.0f));

    Bounds bounds() const;

    // ---- levels of detail (optional) -------------------------------------------
    // Coarser stand-ins for a view from afar, each used from its distance on:
    // metres from the eye for the mesh at scale 1 (an instance scaled s along
    // its largest axis switches s times further off); distances rise. A level
    // without a mesh draws nothing: from there the piece is too small to see.
    struct Lod {
        std::shared_ptr<Mesh> mesh;
        float fromDistance = 0.0f;
    };
    void setLods(std::vector<Lod> lods) { lods_ = std::move(lods); }
    const std::vector<Lod>& lods() const { return lods_; }
    // The level seen from `distance` metres by an instance scaled `scale`:
    // null for this mesh itself, else the level (whose mesh may be null).
    const Lod* lodAt(float distance, float scale = 1.0f) const;

    // ---- primitives ----------------------------------------------------------
    // Each face maps the whole texture.
    static Mesh box(const Vec3& size = Vec3(1.0f));
    // u runs around from +z towards +x, v from the bottom pole to the top one.
    static Mesh sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // `height` is the whole length, caps included (at least 2 x radius).
    static Mesh capsule(float radius = 0.5f, float height = 2.0f, int segments = 24,
                        int capRings = 8);
    // Closed with flat caps.
    static Mesh cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    // In the x-z plane facing +y; u along x, v along z.
    static Mesh plane(const Vec2& size = Vec2(10.0f), int subdivisions = 1);

  private:
    std::uint64_t id_;
    std::uint64_t stamp_ = 1;
    std::string name_;
    std::vector<Vec3> positions_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uvs_;
    std::vector<std::uint32_t> indices_;
    std::vector<SkinWeights> skin_;
    std::vector<std::uint8_t> tints_;
    std::vector<Lod> lods_;
};

} // namespace engine
