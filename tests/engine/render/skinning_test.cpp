#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/skinned_mesh_renderer.h"

using namespace engine;

namespace {

// A 2 m upright bar of boxes, the lower half on bone 0, the upper on bone 1,
// and the middle ring shared half and half.
Mesh bar() {
    Mesh m("bar");
    for (int i = 0; i < 3; ++i)
        m.merge(Mesh::box(Vec3(0.2f, 1.0f, 0.2f)),
                glm::translate(Mat4(1.0f), Vec3(0, 0.5f + static_cast<float>(i) * 0.5f, 0)));
    std::vector<SkinWeights> skin(m.vertexCount());
    for (std::size_t i = 0; i < skin.size(); ++i) {
        const float y = m.positions()[i].y;
        if (y < 0.9f)
            skin[i] = {{0, 0, 0, 0}, {1, 0, 0, 0}};
        else if (y > 1.6f)
            skin[i] = {{1, 0, 0, 0}, {1, 0, 0, 0}};
        else
            skin[i] = {{0, 1, 0, 0}, {2, 2, 0, 0}}; // scaled to a half each
    }
    EXPECT_TRUE(m.setSkin(std::move(skin)));
    return m;
}

} // namespace

TEST(Skinning, IdentityPaletteGivesTheRestMesh) {
    const Mesh m = bar();
    std::vector<Vec3> p, n;
    skinVertices(m, {Mat4(1.0f), Mat4(1.0f)}, p, &n);
    ASSERT_EQ(p.size(), m.vertexCount());
    for (std::size_t i = 0; i < p.size(); ++i) {
        EXPECT_LT(glm::distance(p[i], m.positions()[i]), 1e-6f);
        EXPECT_LT(glm::distance(n[i], m.normals()[i]), 1e-5f);
    }
}

TEST(Skinning, ARotatedBoneMovesOnlyTheVerticesWeightedToIt) {
    const Mesh m = bar();
    // Bone 1 turns 90 degrees about z around a joint 1 m up.
    const Vec3 joint{0, 1, 0};
    const Mat4 turn = glm::translate(Mat4(1.0f), joint) *
                      glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(0, 0, 1)) *
                      glm::translate(Mat4(1.0f), -joint);
    std::vector<Vec3> p;
    skinVertices(m, {Mat4(1.0f), turn}, p);
    int still = 0, turned = 0, shared = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec3 rest = m.positions()[i];
        const SkinWeights& s = m.skin()[i];
        if (s.weights.x == 1.0f && s.bones[0] == 0) {
            EXPECT_LT(glm::distance(p[i], rest), 1e-6f);
            ++still;
        } else if (s.weights.x == 1.0f) {
            EXPECT_NEAR(glm::distance(p[i], joint), glm::distance(rest, joint), 1e-5f);
            EXPECT_LT(p[i].x, -0.5f); // swung over to -x
            ++turned;
        } else {
            EXPECT_FLOAT_EQ(s.weights.y, 0.5f);
            const Vec3 half = (rest + Vec3(turn * Vec4(rest, 1.0f))) * 0.5f;
            EXPECT_LT(glm::distance(p[i], half), 1e-5f);
            ++shared;
        }
    }
    EXPECT_GT(still, 0);
    EXPECT_GT(turned, 0);
    EXPECT_GT(shared, 0);
}

TEST(Skinning, SkinAndTintsMustMatchTheVertices) {
    Log::clear();
    Mesh m = bar();
    EXPECT_FALSE(m.setSkin(std::vector<SkinWeights>(3)));
    EXPECT_FALSE(m.setTints(std::vector<std::uint8_t>(3)));
    EXPECT_TRUE(Log::contains("skin weights for"));
    EXPECT_TRUE(m.skinned());
    // Weightless vertices follow bone 0; slots past the last clamp to it.
    std::vector<SkinWeights> none(m.vertexCount(), SkinWeights{{3, 0, 0, 0}, Vec4(0.0f)});
    ASSERT_TRUE(m.setSkin(none));
    EXPECT_EQ(m.skin()[0].bones[0], 0);
    EXPECT_EQ(m.skin()[0].weights.x, 1.0f);
    ASSERT_TRUE(m.setTints(std::vector<std::uint8_t>(m.vertexCount(), 200)));
    EXPECT_EQ(m.tints()[0], Mesh::kTintSlots - 1);
    // A skinned mesh merged with an unskinned one loses its skin; clone keeps it.
    EXPECT_TRUE(m.clone()->skinned());
    m.merge(Mesh::box());
    EXPECT_FALSE(m.skinned());
    EXPECT_TRUE(m.tints().empty());
}

TEST(Skinning, LevelsOfDetailSwitchByDistance) {
    auto near = std::make_shared<Mesh>("near"), mid = std::make_shared<Mesh>("mid"),
         far = std::make_shared<Mesh>("far");
    SkinnedMeshRenderer r(near, nullptr);
    r.setLods({{mid, 20.0f, 0.01f}, {far, 60.0f, 0.03f}});
    EXPECT_EQ(r.meshAt(0.0f), near);
    EXPECT_EQ(r.meshAt(25.0f), mid);
    EXPECT_EQ(r.meshAt(100.0f), far);
    // Where a departure of its size cannot show, a coarser level at any distance.
    EXPECT_EQ(r.meshAt(0.0f, 0.01f), mid);
    EXPECT_EQ(r.meshAt(0.0f, 0.05f), far);
    EXPECT_EQ(r.meshAt(100.0f, 0.001f), far);
    EXPECT_EQ(r.tints[3], Color::white());
}
