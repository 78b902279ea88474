/*
 * Tests two ways of animating the player on foot: one plays named clips on a clip player, the
 * other writes floats and bools into an animator. Scripted keys and axes go in, the engine runs
 * some frames, and the tests read back which clip plays or what the animator holds. Both drivers
 * tell the attack and the movement controller which way is in use through their useGraph flags.
 * Freeze flags, input and time scale are global, so a test that changes them relies on a reset
 * afterwards.
 */
#include "engine/animation/clip_player.h"
#include "game/onfoot/player_animation_c.h"
#include "tests/game/onfoot/onfoot_fixture.h"

using namespace engine;
using test::kFrame;
using test::OnFootFixture;

namespace {
// A player animated by legacy clips instead of the animator.
struct LegacyFixture : ::testing::Test {
    Engine engine;
    GameObject* player = nullptr;
    ClipPlayer* clips = nullptr;
    PlayerAnimationC* anim = nullptr;
    CharacterAttackC* attack = nullptr;
    PlayerInputControllerC* input = nullptr;
    std::unique_ptr<ScriptedInput> keys;
    void SetUp() override {
        VirtualInput::reset();
        // The freeze flags are static and outlive the engine. They are cleared here and again in
        // TearDown, so a test that leaves the player frozen does not stop the next one.
        GlobalConditionC::freezeAll = GlobalConditionC::freezePlayer = false;
        keys = std::make_unique<ScriptedInput>();
        createObject("Ground").addComponent<PlaneCollider>();
        player = &createObject("Player");
        player->addComponent<CharacterController>(0.35f, 1.8f).setCenter({0, 0.9f, 0});
        player->addComponent<CharacterMotor>();
        clips = &player->addComponent<ClipPlayer>();
        for (const char* c : {"idle", "run", "right", "left", "back", "hurt", "dj", "roll"})
            clips->addClip(AnimationClip::create(c, 1.0f, WrapMode::Loop));
        attack = &player->addComponent<CharacterAttackC>();
        // Set to the wrong value on purpose: the clip driver has to turn it off, which the first
        // test checks.
        attack->useGraph = true;
        // The movement controller before the driver: it must still learn the driver's path.
        input = &player->addComponent<PlayerInputControllerC>();
        input->mainModel = Ref<GameObject>(*player);
        anim = &player->addComponent<PlayerAnimationC>();
        anim->hurt = "hurt";
        anim->doubleJump = "dj";
        anim->runMaxAnimationSpeed = 1.5f;
        anim->backMaxAnimationSpeed = 0.8f;
        // Lets the components finish their set-up and the idle clip start before a test looks at
        // them.
        engine.runFrames(20, kFrame);
    }
    void TearDown() override {
        keys.reset();
        VirtualInput::reset();
        GlobalConditionC::freezeAll = GlobalConditionC::freezePlayer = false;
    }
    // The clip the player fades towards (the one of highest weight after a while).
    std::string playing() {
        // Asking costs 30 frames of game, so the call itself moves the scene on.
        engine.runFrames(30, kFrame);
        std::string best;
        // Starting below zero lets a playing clip of weight 0 count. If nothing plays on layer 0
        // the result is an empty name.
        float w = -1.0f;
        for (const auto& s : clips->states())
            if (s->layer == 0 && s->isPlaying() && s->weight() > w) {
                w = s->weight();
                best = s->name();
            }
        return best;
    }
};
} // namespace

TEST_F(LegacyFixture, SetUpTellsTheAttackAndSetsSpeedsAndLayers) {
    EXPECT_FALSE(attack->useGraph) << "legacy clips";
    EXPECT_FALSE(input->useGraph) << "the controller takes the driver's path, whatever the order";
    EXPECT_FLOAT_EQ(clips->state("run")->speed, 1.5f);
    EXPECT_FLOAT_EQ(clips->state("left")->speed, 1.5f);
    EXPECT_FLOAT_EQ(clips->state("back")->speed, 0.8f);
    EXPECT_EQ(clips->state("hurt")->layer, 5);
    // Running raises the sideways clip from 1.5 to 2.5, and walking brings the run clip back to
    // 1.5.
    anim->runBtnPressed();
    EXPECT_FLOAT_EQ(clips->state("right")->speed, 2.5f);
    EXPECT_TRUE(PlayerAnimationC::isRunning);
    anim->walkBtnPressed();
    EXPECT_FLOAT_EQ(clips->state("run")->speed, 1.5f);
    EXPECT_FALSE(PlayerAnimationC::isRunning);
    anim->DoubleJumpAnimation();
    EXPECT_EQ(clips->state("dj")->layer, 2);
    EXPECT_TRUE(clips->isPlaying("dj"));
    // A roll plays its clip on the model's clip player, on layer 18.
    input->startSequence(input->DodgeRoll("roll"));
    EXPECT_EQ(clips->state("roll")->layer, 18);
    EXPECT_TRUE(clips->isPlaying("roll"));
}

TEST_F(LegacyFixture, StickChoosesTheClipSidewaysFirstWithADeadBand) {
    struct Case {
        float h, v;
        const char* clip;
    };
    // Sideways wins even when the forward push is larger: 0.5 across and 0.9 ahead gives "right".
    // At 0.05 both axes lie inside the dead band, so the player idles.
    for (const Case c :
         {Case{0.5f, 0.9f, "right"}, Case{-0.5f, 0.9f, "left"}, Case{0.0f, 0.9f, "run"},
          Case{0.0f, -0.9f, "back"}, Case{0.05f, -0.05f, "idle"}}) {
        keys->holdAxis("Horizontal", c.h);
        keys->holdAxis("Vertical", c.v);
        engine.runFrames(40, kFrame); // the axes ease in
        EXPECT_EQ(playing(), c.clip) << c.h << "," << c.v;
    }
}

TEST_F(LegacyFixture, FrozenIdlesButAtTimeScaleZeroNothingChanges) {
    keys->holdAxis("Vertical", 1.0f);
    engine.runFrames(40, kFrame);
    ASSERT_EQ(playing(), "run");
    // Time stops before the freeze is set, so the driver first meets the freeze while paused and
    // must leave the clip alone.
    Time::setTimeScale(0.0f);
    GlobalConditionC::freezePlayer = true;
    engine.runFrames(30, kFrame);
    EXPECT_TRUE(clips->isPlaying("run")) << "paused: even a freeze changes nothing";
    Time::setTimeScale(1.0f);
    // The stick is still held forward, so it is the freeze that brings idle once time runs again.
    EXPECT_EQ(playing(), "idle");
}

TEST_F(LegacyFixture, UpperBodyMixStopsAtTheFirstGap) {
    GameObject& bone = createObject("Spine", &player->transform());
    auto& mix = player->addComponent<UpperBodyAnimationMixC>();
    mix.mainModel = Ref<GameObject>(*player);
    mix.upperBody = Ref<GameObject>(bone);
    mix.animationFile = {"run", "", "back"};
    engine.runFrame(kFrame);
    // The clip before the gap is mixed from the bone, while the one after it gets nothing: a gap
    // ends the list and is not stepped over.
    EXPECT_EQ(clips->state("run")->mixingTransforms().size(), 1u);
    EXPECT_TRUE(clips->state("back")->mixingTransforms().empty());
}

TEST_F(OnFootFixture, AnimatorDriverFollowsTheStickOnTheGroundOnly) {
    EXPECT_TRUE(attack->useGraph) << "the animator driver says so before the first frame";
    EXPECT_TRUE(input->useGraph);
    keys->holdAxis("Horizontal", 1.0f);
    keys->holdAxis("Vertical", -1.0f);
    seconds(0.6);
    EXPECT_NEAR(animator->getFloat("horizontal"), 1.0f, 1e-3f);
    EXPECT_NEAR(animator->getFloat("vertical"), -1.0f, 1e-3f);
    // The stick is let go only after take-off, so floats that stay high show that the driver does
    // not read the axes in the air.
    takeOff();
    keys->holdAxis("Horizontal", 0.0f);
    keys->holdAxis("Vertical", 0.0f);
    frames(10);
    EXPECT_GT(animator->getFloat("horizontal"), 0.5f) << "in the air the floats keep their values";
}

TEST_F(OnFootFixture, AnimatorDriverRunOrWalkAndFlinch) {
    EXPECT_FALSE(PlayerGraphAnimationC::isRunning);
    keys->pressKey(KeyCode::R);
    frames(2);
    EXPECT_TRUE(animator->getBool("isRunning"));
    keys->pressKey(KeyCode::R);
    frames(2);
    EXPECT_FALSE(animator->getBool("isRunning")) << "twice is as it was";

    keys->pressKey(KeyCode::J);
    frames(1);
    EXPECT_EQ(animator->currentStateName(), "jump");
    EXPECT_EQ(Log::count("btn"), 1);

    // Unlike the clip driver, which changes nothing while paused, this one must still pass the
    // flinch on.
    Time::setTimeScale(0.0f);
    attack->flinch = true;
    frames(1);
    EXPECT_TRUE(animator->getBool("hurt")) << "the flinch is copied even at time scale 0";
    Time::setTimeScale(1.0f);
}
