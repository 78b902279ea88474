/*
 * Exercises a ClipPlayer, which plays named clips with no state graph. Each clip has an
 * AnimationState holding its time, speed, weight, wrap mode and layer, and the tests change and
 * read those directly. play, crossFade and queue decide which clips run, and advance or an engine
 * frame moves them on. Layers matter throughout: starting a clip replaces others on its own layer
 * and leaves other layers alone.
 */
#include <gtest/gtest.h>

#include "engine/animation/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

using namespace engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;

struct ClipPlayerTest : ::testing::Test {
    Engine engine;
    GameObject& model = createObject("Model");
    ClipPlayer& player = model.addComponent<ClipPlayer>();
    ClipPlayerTest() {
        Log::clear();
        // Order matters here: idle comes first and so becomes the default clip. attack and getOn
        // name no wrap mode and play once.
        player.addClip(AnimationClip::create("idle", 1.0f, WrapMode::Loop));
        player.addClip(AnimationClip::create("run", 0.6f, WrapMode::Loop));
        player.addClip(AnimationClip::create("attack", 0.5f));
        player.addClip(AnimationClip::create("getOn", 1.5f));
    }
};
} // namespace

TEST_F(ClipPlayerTest, PlaysTheDefaultClipBeforeTheFirstFrame) {
    engine.runFrame(kFrame);
    EXPECT_TRUE(player.isPlaying("idle")) << "the first clip added is the default";
    EXPECT_EQ(player.clip()->name(), "idle");
}

TEST_F(ClipPlayerTest, CrossFadeEndsOnTheNewClip) {
    player.play("idle");
    player.crossFade("run", 0.3f);
    // Half of the 0.3 s fade, so both clips play at weight 0.5. The next step brings it to 0.31 s,
    // past the end, and idle stops.
    player.advance(0.15f);
    EXPECT_TRUE(player.isPlaying("idle"));
    EXPECT_TRUE(player.isPlaying("run"));
    EXPECT_NEAR(player.state("run")->weight(), 0.5f, 1e-5f);
    EXPECT_NEAR(player.state("idle")->weight(), 0.5f, 1e-5f);
    player.advance(0.16f);
    EXPECT_FALSE(player.isPlaying("idle"));
    EXPECT_TRUE(player.isPlaying("run"));
    EXPECT_FLOAT_EQ(player.state("run")->weight(), 1.0f);
}

TEST_F(ClipPlayerTest, CrossFadingEveryFrameToThePlayingClipDoesNotRestartIt) {
    player.play("run");
    for (int i = 0; i < 20; ++i) {
        player.crossFade("run"); // the default fade, as a per-frame caller does
        engine.runFrame(kFrame);
    }
    // 20 frames are a third of a second, short of run's 0.6 s, so the time has not wrapped. A
    // restart on each call would leave it near one frame.
    EXPECT_NEAR(player.state("run")->time, 20 * kFrame, 1e-4);
    EXPECT_FLOAT_EQ(player.state("run")->weight(), 1.0f);
}

TEST_F(ClipPlayerTest, ClipsEndWrapOrHoldByTheirWrapMode) {
    struct Case {
        WrapMode wrap;
        float speed;
        float seconds;
        bool playing;
        float normalized;
    };
    // attack lasts 0.5 s. At speed 2, 0.3 s covers 0.6 s of clip and ends it, and an ended Once
    // clip reads zero again. PingPong after 0.7 s is at 1.4 lengths, so on its way back at 0.6.
    // ClampForever holds the last pose and still counts as playing.
    const Case cases[] = {
        {WrapMode::Once, 1.0f, 0.4f, true, 0.8f},
        {WrapMode::Once, 1.0f, 0.6f, false, 0.0f},
        {WrapMode::Once, 2.0f, 0.3f, false, 0.0f},
        {WrapMode::Loop, 1.0f, 0.6f, true, 0.2f},
        {WrapMode::PingPong, 1.0f, 0.7f, true, 0.6f},
        {WrapMode::ClampForever, 1.0f, 2.0f, true, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.wrap));
        AnimationState* s = player.state("attack");
        s->wrapMode = c.wrap;
        s->speed = c.speed;
        // Clears what the case before left behind, such as a clip held at its end, so that play
        // starts from zero.
        player.stop();
        player.play("attack");
        player.advance(c.seconds);
        EXPECT_EQ(player.isPlaying("attack"), c.playing);
        EXPECT_NEAR(s->normalizedTime(), c.normalized, 1e-5f);
    }
}

TEST_F(ClipPlayerTest, QueuedClipWaitsForItsLayerOrStartsAtOnce) {
    player.play("idle");
    player.state("getOn")->layer = 2;
    player.play("getOn"); // another layer: idle keeps playing
    EXPECT_TRUE(player.isPlaying("idle"));

    player.state("attack")->layer = 2;
    player.queue("attack"); // waits for getOn to complete
    player.advance(1.0f);
    EXPECT_FALSE(player.isPlaying("attack"));
    // 1.6 s in all, past getOn's 1.5 s. The queued attack starts at zero; the 0.1 s left over is
    // not passed on to it.
    player.advance(0.6f);
    EXPECT_FALSE(player.isPlaying("getOn"));
    EXPECT_TRUE(player.isPlaying("attack"));
    EXPECT_FLOAT_EQ(player.state("attack")->time, 0.0f);

    player.advance(0.2f);
    player.play("getOn", PlayMode::StopSameLayer);
    player.advance(0.5f);
    // getOn is only 0.5 s into its 1.5 s, so a plain queue would wait. idle is on another layer
    // and plays on.
    player.queue("attack", QueueMode::PlayNow);
    EXPECT_FALSE(player.isPlaying("getOn")) << "play-now stops the rest of its layer";
    EXPECT_TRUE(player.isPlaying("attack"));
    EXPECT_FLOAT_EQ(player.state("attack")->time, 0.0f);
    EXPECT_TRUE(player.isPlaying("idle"));
}

TEST_F(ClipPlayerTest, StopRewindsAndStateTellsTheLengthForWaiting) {
    player.state("getOn")->layer = 2;
    player.play("getOn");
    player.advance(0.5f);
    EXPECT_FLOAT_EQ(player.state("getOn")->length(), 1.5f);
    player.stop("getOn");
    EXPECT_FALSE(player.isPlaying("getOn"));
    EXPECT_FLOAT_EQ(player.state("getOn")->time, 0.0f);
    // stop resets the time but keeps settings such as the layer.
    EXPECT_EQ(player.state("getOn")->layer, 2);
}

TEST_F(ClipPlayerTest, MixingTransformsAreKeptUntilTheirObjectGoes) {
    auto& spine = createObject("Spine", &model.transform());
    player.addMixingTransform("attack", spine.transform());
    player.addMixingTransform("attack", spine.transform(),
                              false); // same part: updated, not doubled
    // Held by reference, so the same list shows the change after the object is destroyed. The
    // entry then reads as null rather than pointing at a transform that is gone.
    const auto& mix = player.state("attack")->mixingTransforms();
    ASSERT_EQ(mix.size(), 1u);
    EXPECT_EQ(mix[0].transform(), &spine.transform());
    EXPECT_FALSE(mix[0].recursive);
    destroy(spine);
    engine.runFrame(kFrame);
    EXPECT_EQ(mix[0].transform(), nullptr);
}

TEST_F(ClipPlayerTest, UnknownClipNamesAreIgnoredWithOneLogLinePerName) {
    // gallop is asked for in three ways each round and still logs one line. The default idle keeps
    // playing because a failed request stops nothing.
    for (int i = 0; i < 30; ++i) {
        player.crossFade("gallop");
        player.play("gallop");
        EXPECT_EQ(player.state("gallop"), nullptr);
        player.addMixingTransform("trot", model.transform());
        engine.runFrame(kFrame);
    }
    EXPECT_EQ(Log::count("\"gallop\""), 1u);
    EXPECT_EQ(Log::count("\"trot\""), 1u);
    EXPECT_TRUE(player.isPlaying("idle"));
}
