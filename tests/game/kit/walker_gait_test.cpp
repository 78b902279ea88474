// The walking rider's skeleton follows its pace and what it does: standing,
// walking and running by speed, the swing and the shot over them, and the
// riding crouch in the saddle.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "game/content/yard_models.h"
#include "game/kit/walker_gait.h"
#include "game/scenes/start_yard.h"

using namespace engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;

struct Walker : ::testing::Test {
    Engine engine;
    GameObject* root = nullptr;
    GameObject* model = nullptr;
    WalkerGait* gait = nullptr;
    void SetUp() override {
        root = &createObject("Walker");
        model = &content::walkerModel(*root, {});
        model->addComponent<Animator>(yard::riderGraph());
        gait = &root->addComponent<WalkerGait>();
        gait->model = Ref<GameObject>(*model);
    }
    // Moves the walker straight on at `speed` m/s for `seconds`.
    void go(float speed, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            root->transform().translate(Vec3(0, 0, speed * static_cast<float>(kFrame)));
            engine.runFrame(kFrame);
        }
    }
    // Where a bone is, relative to the walker's feet.
    Vec3 bone(const char* name) const {
        auto* anim =
            model->transform().find("Rider")->gameObject().getComponent<SkeletalAnimation>();
        return Vec3(anim->boneMatrices()[std::size_t(anim->skeleton()->find(name))][3]);
    }
};
} // namespace

TEST_F(Walker, ThePaceFollowsTheSpeedAndTheFeetMoveWithIt) {
    const struct {
        float speed;
        const char* clip;
        bool feetMove;
    } cases[] = {{0.0f, "Stand", false}, {1.4f, "Walk", true}, {8.0f, "Run", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        go(c.speed, 1.0);
        EXPECT_GT(gait->weight(c.clip), 0.8f);
        const Vec3 before = bone("FootR");
        go(c.speed, 0.2);
        EXPECT_EQ(glm::length(bone("FootR") - before) > 0.05f, c.feetMove);
    }
}

TEST_F(Walker, SwingShotAndSaddleTakeTheBody) {
    go(0.0f, 0.5);
    auto& animator = *model->getComponent<Animator>();
    // The swing starts with the hand over the head, and ends low.
    animator.play("attack");
    go(0.0f, 2 * kFrame);
    EXPECT_EQ(gait->weight("Swing"), 1.0f);
    EXPECT_GT(bone("HandR").y, bone("Head").y);
    go(0.0f, 0.4);
    EXPECT_LT(bone("HandR").y, bone("Chest").y);
    go(0.0f, 0.5);
    EXPECT_LT(gait->weight("Swing"), 0.1f) << "back to standing after the swing";
    // A shot points the arm for a moment.
    gait->shot();
    go(0.0f, 2 * kFrame);
    EXPECT_EQ(gait->weight("Shoot"), 1.0f);
    EXPECT_NEAR(bone("HandR").y, bone("ArmR").y, 0.15f) << "the arm level with the shoulder";
    go(0.0f, 1.0);
    EXPECT_LT(gait->weight("Shoot"), 0.1f);
    // In the saddle the knees come up to the hips' height.
    animator.setTrigger("riding");
    go(0.0f, 1.5);
    EXPECT_GT(gait->weight("Sit"), 0.9f);
    EXPECT_GT(bone("ShinL").y, bone("Pelvis").y - 0.25f);
}
