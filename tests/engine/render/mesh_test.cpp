/*
 * Checks that generated meshes are closed, face outwards and have the right size, and that
 * merging, editing, copying and level-of-detail choice keep meshes valid. The main tool is the
 * signed volume: a flipped or missing face changes it, so one number covers the winding of a whole
 * mesh. The filter test checks that editing one object's mesh leaves the shared one as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

using namespace engine;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Volume enclosed by the triangles, positive when they all face outwards
// and there is no hole (a missing face or a flipped one changes it).
float enclosedVolume(const Mesh& m) {
    const auto& p = m.positions();
    const auto& idx = m.indices();
    // Each triangle forms a tetrahedron with the origin, and the triple product is six times its
    // signed volume. Over a closed surface the parts outside cancel, so the sum does not depend on
    // where the origin lies. Summing in double keeps the rounding small.
    double v = 0.0;
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3)
        v += glm::dot(p[idx[t]], glm::cross(p[idx[t + 1]], p[idx[t + 2]]));
    return static_cast<float>(v / 6.0);
}

struct Primitive {
    const char* name;
    Mesh mesh;
    // Also tells the checks which kind of shape this is: above 0 means closed and centred on the
    // origin, 0 means flat and facing up.
    float volume; // of the ideal shape; 0 for the open plane
    Vec3 size;
};

std::vector<Primitive> primitives() {
    std::vector<Primitive> out;
    out.push_back({"box", Mesh::box({2, 4, 6}), 48.0f, {2, 4, 6}});
    out.push_back({"sphere", Mesh::sphere(1.5f, 48, 32), 4.0f / 3.0f * kPi * 3.375f, {3, 3, 3}});
    // The height of 3 includes both caps, so the straight part is 3 - 2 * 0.5 = 2 long and the
    // caps together make one sphere of radius 0.5.
    out.push_back({"capsule",
                   Mesh::capsule(0.5f, 3.0f, 48, 16),
                   kPi * 0.25f * 2.0f + 4.0f / 3.0f * kPi * 0.125f,
                   {1, 3, 1}});
    out.push_back({"cylinder", Mesh::cylinder(1.0f, 2.0f, 64), kPi * 2.0f, {2, 2, 2}});
    out.push_back({"plane", Mesh::plane({4, 2}, 3), 0.0f, {4, 0, 2}});
    return out;
}
} // namespace

TEST(Mesh, PrimitivesHaveUnitNormalsFacingOutAndMatchingWinding) {
    for (const Primitive& pr : primitives()) {
        SCOPED_TRACE(pr.name);
        const Mesh& m = pr.mesh;
        ASSERT_GT(m.triangleCount(), 0u);
        ASSERT_EQ(m.normals().size(), m.vertexCount());
        ASSERT_EQ(m.uvs().size(), m.vertexCount());
        for (std::size_t i = 0; i < m.vertexCount(); ++i) {
            const Vec3 n = m.normals()[i];
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
            const Vec3 p = m.positions()[i];
            if (pr.volume > 0.0f) {
                // Works because the closed shapes are convex and centred on the origin, so an
                // outward normal points away from it.
                EXPECT_GT(glm::dot(n, p), 0.0f) << "vertex " << i << " faces inwards";
            } else {
                EXPECT_EQ(n, kUp);
            }
            const Vec2 uv = m.uvs()[i];
            EXPECT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1);
        }
        const auto& idx = m.indices();
        for (std::size_t t = 0; t < idx.size(); t += 3) {
            const Vec3 a = m.positions()[idx[t]];
            const Vec3 face =
                glm::cross(m.positions()[idx[t + 1]] - a, m.positions()[idx[t + 2]] - a);
            // Summing the three normals compares the face with their average direction, which
            // suits curved shapes where no single vertex normal matches the face.
            const Vec3 ns = m.normals()[idx[t]] + m.normals()[idx[t + 1]] + m.normals()[idx[t + 2]];
            EXPECT_GT(glm::dot(face, ns), 0.0f)
                << "triangle " << t / 3 << " wound against its normals";
        }
        if (pr.volume > 0.0f) {
            // Flat facets lie inside the ideal curve, so round shapes come out slightly small; a
            // 64-sided cylinder loses about 0.16 percent. A flipped face costs twice its share.
            EXPECT_NEAR(enclosedVolume(m), pr.volume, pr.volume * 0.02f);
        }
        const Bounds b = m.bounds();
        EXPECT_NEAR(glm::length(b.size() - pr.size), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(b.center()), 0.0f, 1e-4f);
    }
}

TEST(Mesh, MergeMovesThePartAndAMirrorKeepsItFacingOut) {
    Mesh body = Mesh::box({2, 1, 4});
    const std::size_t n = body.vertexCount();
    body.merge(Mesh::cylinder(0.5f, 1.0f), glm::translate(Mat4(1.0f), Vec3(0, 2, 0)));
    // The right-hand matrix applies first: the box moves to x = 2.5..3.5 and is then mirrored to
    // -3.5..-2.5. A mirror reverses the winding, so merge has to turn the triangles round, or this
    // box would subtract 1 from the volume. The parts do not overlap, so their volumes simply add
    // up.
    body.merge(Mesh::box(Vec3(1.0f)),
               glm::scale(Mat4(1.0f), Vec3(-1, 1, 1)) * glm::translate(Mat4(1.0f), Vec3(3, 0, 0)));
    EXPECT_GT(body.vertexCount(), n);
    const Bounds b = body.bounds();
    EXPECT_NEAR(b.max.y, 2.5f, 1e-5f);
    EXPECT_NEAR(b.min.x, -3.5f, 1e-5f);
    // 8 + pi/4 + 1, only if every part still faces out
    EXPECT_NEAR(enclosedVolume(body), 8.0f + kPi * 0.25f + 1.0f, 0.02f);
    // The normals must still have unit length after going through the part's matrix.
    for (const Vec3& normal : body.normals())
        EXPECT_NEAR(glm::length(normal), 1.0f, 1e-5f);
}

TEST(Mesh, RefusesInconsistentDataAndKeepsWhatItHad) {
    Log::clear();
    Mesh m = Mesh::plane();
    // `auto` drops any reference, so this is a real copy and would show a partial change to the
    // mesh.
    const auto before = m.positions();
    // The refused inputs are, in order: one normal for two vertices, an index count that is not a
    // multiple of three, an index past the last vertex, and too few uvs. Each one must log once.
    EXPECT_FALSE(m.set({{0, 0, 0}, {1, 0, 0}}, {kUp}, {{0, 0}, {1, 0}}, {}));
    EXPECT_FALSE(m.set({{0, 0, 0}}, {kUp}, {{0, 0}}, {0, 0}));
    EXPECT_FALSE(m.set({{0, 0, 0}}, {kUp}, {{0, 0}}, {0, 0, 1}));
    EXPECT_FALSE(m.setUvs({{0, 0}}));
    EXPECT_EQ(m.positions(), before);
    EXPECT_EQ(Log::count("mesh \"Plane\""), 4u);
}

TEST(MeshFilter, MeshIsAPerObjectCopyAndSharedMeshIsNot) {
    Engine engine;
    auto shared = std::make_shared<Mesh>(Mesh::plane());
    auto& a = createObject("A").addComponent<MeshFilter>(shared);
    auto& b = createObject("B").addComponent<MeshFilter>(shared);
    EXPECT_EQ(a.sharedMesh(), shared);

    // The first mesh() call puts a copy in this filter's place, so sharedMesh() returns that copy
    // afterwards while b keeps the original.
    const auto& own = a.mesh();
    ASSERT_NE(own, shared);
    EXPECT_NE(own->id(), shared->id());
    EXPECT_EQ(a.mesh(), own) << "one copy per object";
    EXPECT_EQ(a.sharedMesh(), own);

    auto uvs = own->uvs();
    for (Vec2& uv : uvs)
        uv += Vec2(0.5f, 0.0f);
    ASSERT_TRUE(own->setUvs(uvs));
    EXPECT_FLOAT_EQ(own->uvs()[0].x, shared->uvs()[0].x + 0.5f);
    EXPECT_EQ(b.sharedMesh()->uvs(), shared->uvs());
}

TEST(Mesh, LevelsOfDetailSwitchFurtherOffForBiggerInstancesAndEndInNothing) {
    Mesh m("crown");
    // The mesh itself is used below 10 m, "far" from 10 m, and from 40 m a level with a null mesh,
    // which means nothing is drawn.
    m.setLods({{std::make_shared<Mesh>("far"), 10.0f}, {nullptr, 40.0f}});
    struct Case {
        float distance, scale;
        const char* level; // "" for the mesh itself, "none" past the last level
    };
    // The limits grow with the scale and belong to the further level: at scale 4 they are 40 and
    // 160 m, so 39 m still gives the mesh itself, 150 m gives "far" and exactly 160 m gives
    // nothing.
    for (const Case& c : {Case{5.0f, 1.0f, ""}, Case{10.0f, 1.0f, "far"}, Case{39.0f, 1.0f, "far"},
                          Case{40.0f, 1.0f, "none"}, Case{39.0f, 4.0f, ""},
                          Case{150.0f, 4.0f, "far"}, Case{160.0f, 4.0f, "none"}}) {
        const Mesh::Lod* l = m.lodAt(c.distance, c.scale);
        // A null level and a level with a null mesh mean different things: draw this mesh, or draw
        // none.
        const std::string got = !l ? "" : l->mesh ? l->mesh->name() : "none";
        EXPECT_EQ(got, c.level) << c.distance << " m at scale " << c.scale;
    }
    // A copy carries its levels.
    EXPECT_EQ(m.clone()->lods().size(), 2u);
}
