// Ground of real height: rays, moves and contacts meet the triangles that
// heightAt() reads.
#include <cmath>

#include "engine/core/log.h"
#include "physics_test_support.h"

using namespace engine;
using namespace physics_test;

namespace {
// A bumpy 41 x 31 grid, 2 m cells, lifted to y = 3 and turned 30 degrees.
TerrainCollider& bumps(GameObject*& out) {
    // Samples, not cells: 41 x 31 points make 40 x 30 cells, so the grid covers 80 m along local x
    // and 60 m along local z.
    const int cols = 41, rows = 31;
    // Heights are stored row by row, with the column running along x and the row along z. The c %
    // 3 term adds small kinks, so neighbouring triangles do not line up smoothly.
    std::vector<float> h;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            h.push_back(2.0f * std::sin(c * 0.31f) * std::cos(r * 0.23f) + 0.05f * (c % 3));
    GameObject& go = createObject("Terrain");
    go.transform().setPosition({-30.0f, 3.0f, -20.0f});
    go.transform().setEulerAngles({0.0f, 30.0f, 0.0f});
    out = &go;
    return go.addComponent<TerrainCollider>(cols, rows, 2.0f, std::move(h));
}
} // namespace

TEST(Terrain, RaysMeetTheSurfaceThatHeightAtReads) {
    Engine engine;
    GameObject* go = nullptr;
    TerrainCollider& t = bumps(go);
    ASSERT_TRUE(t.inWorld());
    int checked = 0;
    // The strides are not multiples of the 2 m cell, so the samples fall at varied places within
    // the cells.
    for (float x = 0.3f; x < 79.0f; x += 3.7f)
        for (float z = 0.2f; z < 59.0f; z += 2.9f) {
            // The grid is turned, so the local sample point has to go to world space for the ray,
            // while heightAt takes the local x and z. The 3.0 added below is the object's lift.
            const Vec3 world = go->transform().transformPoint({x, 0.0f, z});
            const RaycastHit hit = Physics::raycast(world + Vec3(0, 50, 0), kDown, 100.0f);
            ASSERT_TRUE(hit) << x << ", " << z;
            EXPECT_EQ(hit.gameObject(), go);
            EXPECT_NEAR(hit.point.y, 3.0f + t.heightAt(x, z), 2e-3f) << x << ", " << z;
            ++checked;
        }
    // The loops make 22 x 21 = 462 samples; this catches a change to the ranges that would leave
    // little checked.
    EXPECT_GT(checked, 300);
    // Beyond the grid there is nothing.
    const Vec3 outside = go->transform().transformPoint({-3.0f, 0.0f, 10.0f});
    EXPECT_FALSE(Physics::raycast(outside + Vec3(0, 50, 0), kDown, 100.0f));
}

TEST(Terrain, AControllerWalksOverTheHillsOnTheGround) {
    Engine engine;
    GameObject* go = nullptr;
    TerrainCollider& t = bumps(go);
    const Vec3 start = go->transform().transformPoint({10.0f, 0.0f, 30.0f});
    CharacterController& cc = controller("Walker", start + Vec3(0, 8, 0));
    // The feet start at y = 11 and the terrain never lies below 3 - 2 = 1, so 60 moves of 0.2 m,
    // 12 m in all, are enough to land.
    settle(cc, 60);
    ASSERT_TRUE(cc.isGrounded());
    // Walks along the grid's own x axis, which keeps local z near 30 and the path well inside the
    // edges.
    const Vec3 along = go->transform().transformDirection({1.0f, 0.0f, 0.0f});
    for (int i = 0; i < 300; ++i) {
        // The downward part keeps the feet on the surface where the ground falls away.
        cc.move(along * 0.2f + Vec3(0.0f, -0.3f, 0.0f));
        const Vec3 local = go->transform().inverseTransformPoint(cc.transform().position());
        // Standing on the surface, kept off it by the skin and no more.
        EXPECT_NEAR(cc.transform().position().y - 3.0f - t.heightAt(local.x, local.z), 0.05f, 0.12f)
            << "step " << i;
    }
    const Vec3 end = go->transform().inverseTransformPoint(cc.transform().position());
    // 300 moves of 0.2 m could reach x = 70 from 10 at best; climbing may cost some of that.
    EXPECT_GT(end.x, 60.0f) << "the walk went over the hills, not into them";
}

TEST(Terrain, ABrokenGridStaysOutOfPhysicsAndSaysSo) {
    Engine engine;
    Log::clear();
    GameObject& go = createObject("Bad");
    // A 3 x 3 grid needs nine heights and gets eight.
    auto& wrongCount = go.addComponent<TerrainCollider>(3, 3, 1.0f, std::vector<float>(8, 0.0f));
    EXPECT_FALSE(wrongCount.inWorld());
    GameObject& nan = createObject("NotANumber");
    auto& withNan = nan.addComponent<TerrainCollider>(
        2, 2, 1.0f, std::vector<float>{0.0f, std::nanf(""), 0.0f, 0.0f});
    EXPECT_FALSE(withNan.inWorld());
    // Both refused grids would lie under this point, so a miss shows that neither one entered the
    // world.
    EXPECT_FALSE(Physics::raycast({0.5f, 10.0f, 0.5f}, kDown));
    EXPECT_TRUE(Log::contains("TerrainCollider on \"Bad\""));
}

TEST(Terrain, AMeshOfTrianglesCarriesRaysAndControllers) {
    Engine engine;
    // A ramp 20 m long rising 2 m, 6 m wide, as two triangles; then a flat top.
    GameObject& road = createObject("Road");
    road.transform().setPosition({5.0f, 1.0f, 0.0f});
    // Indices come in threes, wound so that the cross product of the edges points up: for 0, 2, 1
    // it is (0, 120, -12).
    road.addComponent<MeshCollider>(
        std::vector<Vec3>{{-3, 0, 0}, {3, 0, 0}, {-3, 2, 20}, {3, 2, 20}, {-3, 2, 30}, {3, 2, 30}},
        std::vector<std::uint32_t>{0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5});
    // The ramp rises 0.1 m per metre from y = 1, so z = 7 gives 1.7. From z = 20 on, the min holds
    // the height at 3.
    for (float z : {0.5f, 7.0f, 13.3f, 19.0f, 25.0f}) {
        const RaycastHit hit = Physics::raycast({5.5f, 20.0f, z}, kDown, 40.0f);
        ASSERT_TRUE(hit) << z;
        EXPECT_NEAR(hit.point.y, 1.0f + std::min(z, 20.0f) * 0.1f, 1e-3f) << z;
    }
    CharacterController& cc = controller("Rider", {5.0f, 3.0f, 2.0f});
    settle(cc, 30);
    ASSERT_TRUE(cc.isGrounded());
    // A hundred moves of 0.25 m take the rider from z = 2 to 27, over the ramp's end and onto the
    // flat part.
    for (int i = 0; i < 100; ++i)
        cc.move({0.0f, -0.1f, 0.25f});
    EXPECT_NEAR(cc.transform().position().z, 27.0f, 0.1f) << "up the ramp and on";
    EXPECT_NEAR(feetY(cc), 3.0f, 0.12f);

    GameObject& bad = createObject("BadMesh");
    // There are two vertices, so index 2 points past the end and the mesh has to be refused.
    auto& outOfRange = bad.addComponent<MeshCollider>(std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}},
                                                      std::vector<std::uint32_t>{0, 1, 2});
    EXPECT_FALSE(outOfRange.inWorld());
}
