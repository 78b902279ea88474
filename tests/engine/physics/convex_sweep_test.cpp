// The world's sweep skips triangles out of reach and works out landings on a
// triangle's face itself: it must report what Bullet's convexSweepTest
// reports, hit for hit.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/convex_sweep.h"

using engine::detail::convexSweep;

namespace {

// A bumpy mesh, a terrain of hills and a box, over 40 x 40 m.
struct Ground {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};

    std::vector<btVector3> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> mesh;
    std::vector<float> heights;
    std::unique_ptr<btHeightfieldTerrainShape> terrain;
    btBoxShape box{btVector3(1.0f, 0.5f, 2.0f)};
    btCollisionObject meshObject, terrainObject, boxObject;

    Ground() {
        // The mesh: 5 m cells over x -20..20, z -20..0, heights up to 1 m.
        const int n = 9;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                vertices.emplace_back(-20.0f + 5.0f * static_cast<float>(i),
                                      std::sin(static_cast<float>(i * 7 + j * 3)),
                                      -20.0f + 2.5f * static_cast<float>(j));
        for (int j = 0; j + 1 < n; ++j)
            for (int i = 0; i + 1 < n; ++i) {
                const int a = j * n + i;
                indices.insert(indices.end(), {a, a + n, a + 1, a + 1, a + n, a + n + 1});
            }
        array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(indices.size() / 3), indices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(vertices.size()), &vertices[0][0],
            static_cast<int>(sizeof(btVector3)));
        mesh = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
        meshObject.setCollisionShape(mesh.get());
        world.addCollisionObject(&meshObject);

        // The terrain: 2 m cells over z 0..20, turned and lifted.
        const int columns = 21, rows = 11;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                heights.push_back(1.5f * std::sin(0.4f * static_cast<float>(c)) *
                                  std::cos(0.7f * static_cast<float>(r)));
        terrain = std::make_unique<btHeightfieldTerrainShape>(columns, rows, heights.data(), 1.0f,
                                                              -1.5f, 1.5f, 1, PHY_FLOAT, false);
        terrain->setLocalScaling(btVector3(2.0f, 1.0f, 2.0f));
        btTransform t(btQuaternion(btVector3(0, 1, 0), 0.3f), btVector3(0.0f, 0.2f, 10.0f));
        terrainObject.setWorldTransform(t);
        terrainObject.setCollisionShape(terrain.get());
        world.addCollisionObject(&terrainObject);

        boxObject.setWorldTransform(
            btTransform(btQuaternion(btVector3(0, 1, 0), 0.5f), btVector3(3.0f, 1.0f, -2.0f)));
        boxObject.setCollisionShape(&box);
        world.addCollisionObject(&boxObject);
        world.updateAabbs();
    }
};

// Every hit either sweep is offered, in order.
struct AllHits : btCollisionWorld::ConvexResultCallback {
    struct Hit {
        const btCollisionObject* object;
        float fraction;
        btVector3 normal, point;
    };
    std::vector<Hit> hits;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        EXPECT_TRUE(normalInWorld);
        hits.push_back(
            {r.m_hitCollisionObject, r.m_hitFraction, r.m_hitNormalLocal, r.m_hitPointLocal});
        m_closestHitFraction = std::min(m_closestHitFraction, r.m_hitFraction);
        return r.m_hitFraction;
    }
};

// How far short of contact Bullet's time-of-impact search may stop, metres:
// a millimetre by its own rule, up to two where its distances are rough.
constexpr float kSearchStop = 2.5e-3f;

} // namespace

TEST(ConvexSweep, ReportsTheHitsBulletsOwnSweepReports) {
    Ground g;
    const btCapsuleShape capsule(0.45f, 1.0f);
    const btSphereShape ball(0.3f);
    const btBoxShape crate(btVector3(0.4f, 0.3f, 0.6f)); // no shortcut for its reach
    std::mt19937 random(20261224u);
    std::uniform_real_distribution<float> across(-18.0f, 18.0f), up(-0.5f, 3.0f), move(-3.0f, 3.0f);
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        SCOPED_TRACE(i);
        const btConvexShape& shape = i % 4 == 3   ? static_cast<const btConvexShape&>(ball)
                                     : i % 4 == 2 ? static_cast<const btConvexShape&>(crate)
                                                  : capsule;
        btTransform from, to;
        from.setIdentity();
        to.setIdentity();
        const btVector3 start(across(random), up(random), across(random));
        // Mostly the moves a character makes: along the ground and down onto it.
        btVector3 step(move(random), 0.3f * move(random), move(random));
        if (i % 3 == 0) step = btVector3(0.05f * move(random), -std::fabs(move(random)), 0.0f);
        from.setOrigin(start);
        to.setOrigin(start + step);

        AllHits bullet, ours;
        g.world.convexSweepTest(&shape, from, to, bullet, 0.0f);
        convexSweep(g.world, shape, from, to, ours);
        ASSERT_EQ(ours.hits.empty(), bullet.hits.empty());
        if (bullet.hits.empty()) continue;
        // Bullet's search stops short of contact; landings on a face are
        // worked out exactly. So the first contacts agree to that, and each
        // of ours is one Bullet reports too.
        const float length = step.length();
        auto firstOf = [&](const AllHits& a) {
            float f = 1.0f;
            for (const auto& h : a.hits)
                f = std::min(f, h.fraction);
            return f * length;
        };
        const float first = firstOf(bullet);
        EXPECT_NEAR(firstOf(ours), first, kSearchStop);
        for (const auto& mine : ours.hits) {
            if (mine.fraction * length > first + kSearchStop) continue;
            const bool reported = std::any_of(bullet.hits.begin(), bullet.hits.end(), [&](auto& h) {
                return h.object == mine.object &&
                       std::fabs(h.fraction - mine.fraction) * length <= kSearchStop &&
                       (h.normal - mine.normal).length() < 1e-3f &&
                       (h.point - mine.point).length() < 2e-3f;
            });
            EXPECT_TRUE(reported) << mine.fraction;
        }
        hits += bullet.hits.empty() ? 0 : 1;
    }
    // The cases reach all three kinds of ground, hit and miss.
    EXPECT_GT(hits, 400);
    EXPECT_LT(hits, 1800);
}
