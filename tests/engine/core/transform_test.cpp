/*
 * Transforms are checked for axis directions, parent and child composition, and turning, along
 * with Ref, which must read null once its object is destroyed. Objects are made on a live engine,
 * posed through their transform and compared with values worked out by hand, within a small
 * tolerance.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

using namespace engine;

namespace {
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
struct TransformTest : ::testing::Test {
    Engine engine;
};
} // namespace

TEST_F(TransformTest, EulerAnglesTurnLeftHandedAndReadBack) {
    struct Case {
        Vec3 euler;
        Vec3 forward, up;
    };
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}}, // yaw right: +z to +x
        {{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}},
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}}, // pitch down
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}}, // roll
        {{30, 45, 10}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        auto& go = createObject("T");
        go.transform().setEulerAngles(c.euler);
        // A zero forward marks a row with no directions worked out; only its angles are read back.
        if (c.forward != Vec3(0)) {
            expectNear(go.transform().forward(), c.forward);
            expectNear(go.transform().up(), c.up);
        }
        Vec3 back = go.transform().eulerAngles();
        for (int i = 0; i < 3; ++i) {
            // Brings equal angles to one form: -90 becomes 270, whether it is read back as -90 or
            // as 270.
            float want = std::fmod(c.euler[i] + 360.0f, 360.0f);
            EXPECT_NEAR(std::fmod(back[i] + 360.0f, 360.0f), want, 1e-3f) << i;
        }
    }
}

TEST_F(TransformTest, HierarchyComposesAndReparentingKeepsTheWorldPose) {
    auto& parent = createObject("Parent");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    auto& child = createObject("Child", &parent.transform());
    child.transform().setLocalPosition({0, 0, 1});
    // The local (0, 0, 1) is scaled by 2, turned by the yaw to +x and added to the parent's 10,
    // giving 12.
    expectNear(child.transform().position(), {12, 0, 0});
    expectNear(child.transform().forward(), {1, 0, 0});
    expectNear(parent.transform().inverseTransformPoint(child.transform().position()), {0, 0, 1});

    const auto stamp = child.transform().changeStamp();
    parent.transform().translate({0, 0, 1}); // local forward is +x
    // Moved by 1, not 2: translate turns the offset with the rotation but does not scale it.
    expectNear(parent.transform().position(), {11, 0, 0});
    EXPECT_NE(child.transform().changeStamp(), stamp) << "moving a parent moves the child";

    child.transform().setParent(nullptr);
    // The parent's 11 plus the scaled offset of 2. With no parent left, the inherited scale of 2
    // has to become the child's own.
    expectNear(child.transform().position(), {13, 0, 0});
    expectNear(child.transform().forward(), {1, 0, 0});
    expectNear(child.transform().localScale(), {2, 2, 2});
    EXPECT_TRUE(parent.transform().children().empty());
}

TEST_F(TransformTest, LookAtRotateAndRotateAround) {
    auto& go = createObject("Cam");
    go.transform().setPosition({0, 0, 0});
    go.transform().lookAt(Vec3(0, 0, -5));
    expectNear(go.transform().forward(), {0, 0, -1});
    expectNear(go.transform().up(), {0, 1, 0});

    go.transform().setRotation(kIdentity);
    go.transform().rotate(Vec3(0, 45, 0));
    go.transform().rotate(Vec3(0, 45, 0));
    expectNear(go.transform().forward(), {1, 0, 0});

    go.transform().setPosition({5, 0, 0});
    // A quarter turn about +y takes +x to -z, and must carry the facing round along with the
    // position.
    go.transform().rotateAround(Vec3(0), kUp, 90);
    expectNear(go.transform().position(), {0, 0, -5});
    expectNear(go.transform().forward(), {0, 0, -1});
}

TEST(RefTest, ReadsNullAfterDestruction) {
    Engine engine;
    auto& go = createObject("Gone");
    auto& c = go.addComponent<Component>();
    Ref<GameObject> rg(go);
    Ref<Component> rc(c);
    // A copy has to follow the object by itself, not just repeat the value `rc` had.
    Ref<Component> copy = rc;
    EXPECT_TRUE(rg && rc && copy);
    // Takes the component with it; `go` and `c` are dangling afterwards, so only the Refs are
    // used.
    destroyImmediate(go);
    EXPECT_FALSE(rg);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(copy);
    EXPECT_EQ(copy.get(), nullptr);
}
