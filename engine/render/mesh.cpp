/*
 * Holds a mesh as parallel vertex arrays plus triangle indices, and builds the stock shapes. The
 * setters check sizes first, leave the mesh untouched when they refuse and raise the stamp when
 * they accept. Skin weights and tint slots are optional: here each array is empty or as long as
 * the positions. Because set() drops both, apply them after it. The primitives feed surface
 * functions to a Builder, whose done() hands the result to set().
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "engine/render/render_id.h"

namespace engine {

namespace {
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kPi = std::numbers::pi_v<float>;

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

// Builds a (cols x rows) patch from a parametric surface. Each triangle is
// wound to agree with its vertex normals, and triangles that collapse (the
// poles of a sphere, the centre of a cap) are left out.
template <class F>
void addPatch(std::vector<Vec3>& p, std::vector<Vec3>& n, std::vector<Vec2>& uv,
              std::vector<std::uint32_t>& idx, int cols, int rows, F&& at) {
    // Indices count from the first vertex of this patch, so several patches can share the arrays.
    const auto base = static_cast<std::uint32_t>(p.size());
    // The bounds are inclusive: a patch has (cols + 1) * (rows + 1) vertices. A closed surface
    // thus repeats its seam column, which lets the texture coordinate reach 1 there instead of
    // jumping back to 0.
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= cols; ++i) {
            const Vertex v = at(static_cast<float>(i) / static_cast<float>(cols),
                                static_cast<float>(j) / static_cast<float>(rows));
            p.push_back(v.position);
            n.push_back(v.normal);
            uv.push_back(v.uv);
        }
    const auto stride = static_cast<std::uint32_t>(cols + 1);
    auto tri = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
        // The cross product is twice the area, so this drops triangles below about 5e-8 square
        // units. The limit is absolute and does not scale with the shape.
        if (glm::dot(face, face) < 1e-14f) return;
        // The summed normals mark the outer side, so a surface function may run s and t in either
        // direction.
        if (glm::dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            // Corners go around the cell. With cols 2 and base 0 the stride is 3, and cell (1, 0)
            // has a 1, b 2, c 5 and d 4.
            const std::uint32_t a =
                base + static_cast<std::uint32_t>(j) * stride + static_cast<std::uint32_t>(i);
            const std::uint32_t b = a + 1;
            const std::uint32_t c = a + stride + 1;
            const std::uint32_t d = a + stride;
            tri(a, b, c);
            tri(a, c, d);
        }
}

// Collects patches for one mesh. done() moves the arrays out, so a builder serves a single mesh.
struct Builder {
    std::vector<Vec3> p;
    std::vector<Vec3> n;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> idx;
    template <class F> void patch(int cols, int rows, F&& at) {
        addPatch(p, n, uv, idx, cols, rows, std::forward<F>(at));
    }
    Mesh done(std::string name) {
        Mesh m(std::move(name));
        // The result needs no check: a patch adds one position, normal and coordinate per vertex,
        // and whole triangles with indices in range.
        m.set(std::move(p), std::move(n), std::move(uv), std::move(idx));
        return m;
    }
};

// Horizontal unit vector for a turn of s: 0 points along +z, 0.25 along +x, and 1 is back at +z.
Vec3 ringDirection(float s) {
    const float phi = s * kTwoPi;
    return {std::sin(phi), 0.0f, std::cos(phi)};
}
} // namespace

Mesh::Mesh(std::string name) : id_(nextRenderId()), name_(std::move(name)) {}

// Id and stamp travel with the contents, and the source takes a new id so that the two meshes do
// not share one.
Mesh::Mesh(Mesh&& other) noexcept
    : id_(other.id_), stamp_(other.stamp_), name_(std::move(other.name_)),
      positions_(std::move(other.positions_)), normals_(std::move(other.normals_)),
      uvs_(std::move(other.uvs_)), indices_(std::move(other.indices_)),
      skin_(std::move(other.skin_)), tints_(std::move(other.tints_)),
      lods_(std::move(other.lods_)) {
    other.id_ = nextRenderId(); // what is left is a different, empty mesh
    other.skin_.clear();
    other.tints_.clear();
    other.positions_.clear();
    other.normals_.clear();
    other.uvs_.clear();
    other.indices_.clear();
}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
    // Without this, a self-move would end up clearing its own arrays.
    if (this == &other) return *this;
    id_ = other.id_;
    // One above the source's stamp, so anyone who remembers this id with the old stamp sees a
    // change.
    stamp_ = other.stamp_ + 1;
    name_ = std::move(other.name_);
    positions_ = std::move(other.positions_);
    normals_ = std::move(other.normals_);
    uvs_ = std::move(other.uvs_);
    indices_ = std::move(other.indices_);
    skin_ = std::move(other.skin_);
    tints_ = std::move(other.tints_);
    lods_ = std::move(other.lods_);
    // Move assignment does not promise an empty source, so each array is cleared explicitly.
    other.lods_.clear();
    other.skin_.clear();
    other.tints_.clear();
    other.id_ = nextRenderId();
    other.positions_.clear();
    other.normals_.clear();
    other.uvs_.clear();
    other.indices_.clear();
    return *this;
}

std::shared_ptr<Mesh> Mesh::clone() const {
    // The constructor supplies a new id; unlike a material's clone, the copy keeps the name
    // unchanged.
    auto copy = std::make_shared<Mesh>(name_);
    copy->positions_ = positions_;
    copy->normals_ = normals_;
    copy->uvs_ = uvs_;
    copy->indices_ = indices_;
    copy->skin_ = skin_;
    copy->tints_ = tints_;
    copy->lods_ = lods_;
    return copy;
}

// The last matching level wins, so the list must be in increasing fromDistance. Levels from 20 and
// 60 with scale 2 start at 40 and 120, so distance 50 picks the first. Null means that no level
// has been reached. The pointer refers into lods_ and lasts only until that list changes.
const Mesh::Lod* Mesh::lodAt(float distance, float scale) const {
    const Lod* level = nullptr;
    for (const Lod& l : lods_)
        if (distance >= l.fromDistance * scale) level = &l;
    return level;
}

bool Mesh::set(std::vector<Vec3> positions, std::vector<Vec3> normals, std::vector<Vec2> uvs,
               std::vector<std::uint32_t> indices) {
    // All checks come before the first assignment, so a refusal cannot leave the arrays half
    // replaced. An empty mesh with no indices passes.
    const std::size_t n = positions.size();
    if (normals.size() != n || uvs.size() != n) {
        Log::line("mesh \"", name_, "\": ", n, " positions but ", normals.size(), " normals and ",
                  uvs.size(), " texture coordinates; left unchanged");
        return false;
    }
    if (indices.size() % 3 != 0) {
        Log::line("mesh \"", name_, "\": ", indices.size(),
                  " indices do not make whole triangles; left unchanged");
        return false;
    }
    for (std::uint32_t i : indices)
        if (i >= n) {
            Log::line("mesh \"", name_, "\": index ", i, " is past its ", n,
                      " vertices; left unchanged");
            return false;
        }
    positions_ = std::move(positions);
    normals_ = std::move(normals);
    uvs_ = std::move(uvs);
    indices_ = std::move(indices);
    // Weights and slots belong to the old vertices, so they go even when the new count is the
    // same.
    skin_.clear();
    tints_.clear();
    ++stamp_;
    return true;
}

bool Mesh::setSkin(std::vector<SkinWeights> skin) {
    if (skin.size() != positions_.size()) {
        Log::line("mesh \"", name_, "\": ", skin.size(), " skin weights for ", positions_.size(),
                  " vertices; left unchanged");
        return false;
    }
    for (SkinWeights& s : skin) {
        // Negative weights become zero and the rest are scaled to sum to 1: 2, 1, 1, 0 turns into
        // 0.5, 0.25, 0.25, 0. A sum near zero cannot be divided by, so that vertex gets the
        // default weights.
        s.weights = glm::max(s.weights, Vec4(0.0f));
        const float sum = s.weights.x + s.weights.y + s.weights.z + s.weights.w;
        if (sum > 1e-6f)
            s.weights /= sum;
        else
            s = SkinWeights{};
    }
    skin_ = std::move(skin);
    ++stamp_;
    return true;
}

bool Mesh::setTints(std::vector<std::uint8_t> slots) {
    if (slots.size() != positions_.size()) {
        Log::line("mesh \"", name_, "\": ", slots.size(), " tint slots for ", positions_.size(),
                  " vertices; left unchanged");
        return false;
    }
    // Unlike a wrong length, a slot that is too high is not refused but moved to the last one.
    for (std::uint8_t& s : slots)
        s = std::min<std::uint8_t>(s, kTintSlots - 1);
    tints_ = std::move(slots);
    ++stamp_;
    return true;
}

bool Mesh::setUvs(std::vector<Vec2> uvs) {
    if (uvs.size() != positions_.size()) {
        Log::line("mesh \"", name_, "\": ", uvs.size(), " texture coordinates for ",
                  positions_.size(), " vertices; left unchanged");
        return false;
    }
    // Skin and tints stay, because the vertices keep their number and order.
    uvs_ = std::move(uvs);
    ++stamp_;
    return true;
}

void Mesh::merge(const Mesh& other, const Mat4& transform) {
    const auto base = static_cast<std::uint32_t>(positions_.size());
    const glm::mat3 linear(transform);
    // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
    // halves a normal's x part before it is normalised. It needs a transform that flattens no
    // axis.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    // A negative determinant, as from scale (-1, 1, 1), turns triangles inside out; the index loop
    // below turns them back.
    const bool mirrored = glm::determinant(linear) < 0.0f;
    // Copy first: `other` may be this mesh.
    const std::vector<Vec3> p = other.positions_;
    const std::vector<Vec3> n = other.normals_;
    const std::vector<Vec2> uv = other.uvs_;
    const std::vector<std::uint32_t> idx = other.indices_;
    // Weights survive only if both sides have them for every vertex, or this mesh was empty.
    // Merging an unskinned mesh into a skinned one drops the skin, since a partly filled array
    // would no longer match the positions.
    const bool keepSkin = (skin_.size() == base || base == 0) && other.skin_.size() == p.size();
    const bool keepTints = (tints_.size() == base || base == 0) && other.tints_.size() == p.size();
    if (keepSkin) {
        // The copy is needed when merging a mesh with itself: a vector must not insert a range of
        // its own elements.
        const std::vector<SkinWeights> s = other.skin_;
        skin_.insert(skin_.end(), s.begin(), s.end());
    } else
        skin_.clear();
    if (keepTints) {
        const std::vector<std::uint8_t> t = other.tints_;
        tints_.insert(tints_.end(), t.begin(), t.end());
    } else
        tints_.clear();
    for (std::size_t i = 0; i < p.size(); ++i) {
        positions_.push_back(Vec3(transform * Vec4(p[i], 1.0f)));
        normals_.push_back(normalizeOrZero(normalMatrix * n[i]));
        uvs_.push_back(uv[i]);
    }
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        indices_.push_back(base + idx[t]);
        // With base 10, triangle 0, 1, 2 becomes 10, 11, 12, or 10, 12, 11 when mirrored.
        indices_.push_back(base + (mirrored ? idx[t + 2] : idx[t + 1]));
        indices_.push_back(base + (mirrored ? idx[t + 1] : idx[t + 2]));
    }
    ++stamp_;
}

Bounds Mesh::bounds() const {
    if (positions_.empty()) return {};
    // Starts at a real vertex, because starting at zero would pull the origin into every box. The
    // walk is repeated on each call and includes vertices that no triangle uses.
    Bounds b{positions_[0], positions_[0]};
    for (const Vec3& p : positions_) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

// ---- primitives ---------------------------------------------------------------

Mesh Mesh::box(const Vec3& size) {
    Builder b;
    const Vec3 h = size * 0.5f;
    // Each face: its normal and two in-plane axes.
    const Vec3 faces[6][3] = {
        {kRight, kBack, kUp},   {kLeft, kForward, kUp},  {kUp, kRight, kForward},
        {kDown, kRight, kBack}, {kForward, kRight, kUp}, {kBack, kLeft, kUp},
    };
    // Faces share no vertices, so the box has 24 and each corner keeps three flat normals for hard
    // edges.
    for (const auto& f : faces) {
        const Vec3 normal = f[0];
        const Vec3 u = f[1];
        const Vec3 v = f[2];
        b.patch(1, 1, [&](float s, float t) {
            // A corner of the cube from -1 to 1, then scaled by the half size. For size (2, 4, 6),
            // s = t = 0 on the right face gives (1, -1, 1) and so (1, -2, 3).
            const Vec3 local = normal + u * (2.0f * s - 1.0f) + v * (2.0f * t - 1.0f);
            return Vertex{local * h, normal, {s, t}};
        });
    }
    return b.done("Box");
}

Mesh Mesh::sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    // With a single ring both rows would lie on the poles and every triangle would collapse.
    rings = std::max(rings, 2);
    Builder b;
    b.patch(segments, rings, [&](float s, float t) {
        const float theta = t * kPi;
        // Runs from the bottom pole at t 0 through the equator at 0.5 to the top pole at 1. On a
        // unit sphere the direction is also the normal.
        const Vec3 dir = ringDirection(s) * std::sin(theta) + kUp * -std::cos(theta);
        return Vertex{dir * radius, dir, {s, t}};
    });
    return b.done("Sphere");
}

Mesh Mesh::capsule(float radius, float height, int segments, int capRings) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    // Height includes both caps, so it is raised to at least the diameter and half cannot go
    // negative. Radius 0.5 and height 2 leave half at 0.5.
    height = std::max(height, 2.0f * radius);
    const float half = height * 0.5f - radius; // half the straight part
    // Texture v follows the height over the whole capsule, so caps and side meet without a jump:
    // for height 2, y -1 gives 0 and y 0 gives 0.5.
    auto v = [&](float y) { return height > 0.0f ? (y + height * 0.5f) / height : 0.0f; };
    Builder b;
    for (int cap = 0; cap < 2; ++cap) {
        const float sign = cap == 0 ? -1.0f : 1.0f;
        b.patch(segments, capRings, [&](float s, float t) {
            // t runs from the pole to the rim of this hemisphere
            const float theta = t * kPi * 0.5f;
            const Vec3 dir = ringDirection(s) * std::sin(theta) + kUp * (sign * std::cos(theta));
            const Vec3 pos = dir * radius + kUp * (sign * half);
            return Vertex{pos, dir, {s, v(pos.y)}};
        });
    }
    // When half is 0 these triangles have no area and addPatch() drops them, which leaves a
    // sphere.
    b.patch(segments, 1, [&](float s, float t) {
        const Vec3 dir = ringDirection(s);
        const Vec3 pos = dir * radius + kUp * (half * (2.0f * t - 1.0f));
        return Vertex{pos, dir, {s, v(pos.y)}};
    });
    return b.done("Capsule");
}

Mesh Mesh::cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float half = height * 0.5f;
    Builder b;
    b.patch(segments, 1, [&](float s, float t) {
        const Vec3 dir = ringDirection(s);
        return Vertex{dir * radius + kUp * (half * (2.0f * t - 1.0f)), dir, {s, t}};
    });
    // The caps get their own rim vertices, since the side's normals point outward and theirs point
    // up or down.
    for (int cap = 0; cap < 2; ++cap) {
        const float sign = cap == 0 ? -1.0f : 1.0f;
        b.patch(segments, 1, [&](float s, float t) {
            const Vec3 dir = ringDirection(s);
            const Vec3 pos = dir * (radius * t) + kUp * (sign * half);
            // Maps the cap to a disc in the texture: centre at (0.5, 0.5), rim at radius 0.5.
            return Vertex{pos, kUp * sign, {0.5f + 0.5f * dir.x * t, 0.5f + 0.5f * dir.z * t}};
        });
    }
    return b.done("Cylinder");
}

Mesh Mesh::plane(const Vec2& size, int subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    Builder b;
    b.patch(subdivisions, subdivisions, [&](float s, float t) {
        // Centred on the origin, with size.y measured along z: size 10 runs from -5 to 5. Four
        // subdivisions make 25 vertices and 32 triangles.
        return Vertex{{(s - 0.5f) * size.x, 0.0f, (t - 0.5f) * size.y}, kUp, {s, t}};
    });
    return b.done("Plane");
}

} // namespace engine
