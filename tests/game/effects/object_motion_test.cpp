// Object motion and one-shot effects: shakes, spins, bobbing, racer-spawned
// effects, knock sounds and timed removal.
#include "effects_fixture.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/synth.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/services/application.h"
#include "game/effects/destroy_object_c.h"
#include "game/effects/frame.h"
#include "game/effects/fx.h"
#include "game/effects/ground_rotate.h"
#include "game/effects/particles_activator.h"
#include "game/effects/play_sound_on_hit.h"
#include "game/effects/rotate_object_c.h"
#include "game/effects/shake_object.h"
#include "game/effects/up_down_object_c.h"

using namespace engine;

namespace {

using ObjectMotion = effects_test::EffectsTest;

TEST_F(ObjectMotion, ShakeJittersFromItsStartRotationAndFadesPerFrame) {
    GameObject& gate = createObject("Gate");
    gate.transform().setEulerAngles({0, 30, 0});
    auto& shake = gate.addComponent<ShakeObject>();
    frames(5);
    EXPECT_FALSE(shake.StartShake);

    // The message is delivered during the call, so the flag is already set before a frame runs.
    gate.sendMessage("Shake");
    EXPECT_TRUE(shake.StartShake);
    frames(1);
    // Multiplying by the inverse of the start rotation leaves only the jitter, whose angle comes
    // out in radians.
    const float moved = glm::angle(gate.transform().rotation() * glm::inverse(euler(0, 30, 0)));
    EXPECT_GT(moved, 0.0f);
    EXPECT_LT(glm::degrees(moved), 10.0f) << "a jitter of at most 0.03 per component";
    // One frame takes 0.002 off the starting intensity of 0.3.
    EXPECT_NEAR(shake.temp_shake_intensity, 0.3f - 0.002f, 1e-6f);

    // Restarted mid-shake: it starts again from where the object is now.
    frames(10);
    // Read before the restart, so the exact comparison shows that Shake() takes the current,
    // already shaken rotation as its new origin.
    const Quat now = gate.transform().rotation();
    shake.Shake();
    EXPECT_EQ(shake.originRotation, now);
    EXPECT_FLOAT_EQ(shake.temp_shake_intensity, 0.3f);
    EXPECT_FLOAT_EQ(shake.currentTime, 0.0f);

    // The decay is per frame: 150 frames use up 0.3, and the object keeps
    // its last shaken rotation.
    frames(151);
    const Quat last = gate.transform().rotation();
    frames(5);
    // The rotations are compared exactly, because even a tiny further jitter would mean the shake
    // had not ended.
    EXPECT_EQ(gate.transform().rotation(), last);
    EXPECT_LE(shake.temp_shake_intensity, 0.0f);
}

TEST_F(ObjectMotion, ShakeWithNoIntensityOrOnEnableBehavesAsSet) {
    GameObject& a = createObject("Calm");
    auto& calm = a.addComponent<ShakeObject>();
    calm.shake_intensity = 0.0f;
    calm.Shake();
    frames(5);
    EXPECT_EQ(a.transform().rotation(), kIdentity) << "intensity 0 never moves";

    GameObject& b = createObject("OnEnable");
    // The object is inactive before the component is added, so ShakeOnEnable is set before the
    // first enabling and a frame in between must not start the shake.
    b.setActive(false);
    auto& onEnable = b.addComponent<ShakeObject>();
    onEnable.ShakeOnEnable = true;
    frames(1);
    EXPECT_FALSE(onEnable.StartShake);
    b.setActive(true);
    EXPECT_TRUE(onEnable.StartShake);

    // A shake stops once its time is up, even with intensity left.
    GameObject& c = createObject("Short");
    auto& brief = c.addComponent<ShakeObject>();
    // At 1/60 s a frame, 0.05 s is three frames, so four are past it. The intensity has then only
    // dropped from 0.3 to about 0.292, which leaves time as the reason for stopping.
    brief.ShakeDuration = 0.05f;
    brief.Shake();
    frames(4);
    const Quat held = c.transform().rotation();
    frames(3);
    EXPECT_EQ(c.transform().rotation(), held);
}

TEST_F(ObjectMotion, RotateAndBobFollowTheFrameTime) {
    GameObject& flag = createObject("Flag");
    flag.addComponent<RotateObjectC>();
    GameObject& marker = createObject("Marker");
    auto& bob = marker.addComponent<UpDownObjectC>();
    bob.moveY = 1.0f;
    bob.duration = 0.5f;
    GameObject& table = createObject("Table");
    table.transform().setEulerAngles({0, 0, 90}); // world up is not its own up
    table.addComponent<GroundRotate>();
    // 30 frames of 0.02 s are 0.6 s, and 5 degrees per second makes 3 degrees for both the flag
    // and the table.
    frames(30, 0.02);
    EXPECT_NEAR(flag.transform().eulerAngles().y, 5.0f * 0.6f, 1e-3f);
    // The heading is read from the forward vector, as the table is rolled on its side. A turn
    // about its own up axis would tip forward up or down and leave this angle at 0.
    EXPECT_NEAR(
        glm::degrees(std::atan2(table.transform().forward().x, table.transform().forward().z)),
        3.0f, 1e-3f)
        << "about the world vertical";
    // Times a float holds exactly: 1/32 s frames and a 1/8 s leg.
    std::vector<float> heights;
    GameObject& fresh = createObject("Fresh");
    auto& leg = fresh.addComponent<UpDownObjectC>();
    // The move is a speed: 32 units per second over 1/32 s is exactly 1 unit a frame, so the
    // heights can be compared without a tolerance. The leg of 0.125 s is four such frames.
    leg.moveY = 32.0f;
    leg.duration = 0.125f;
    for (int i = 0; i < 11; ++i) {
        frames(1, 1.0 / 32.0);
        heights.push_back(fresh.transform().position().y);
    }
    // The flip is tested after the move, so each leg lasts one frame longer
    // than its duration: five frames up (the fifth flips), five down.
    EXPECT_EQ(heights, (std::vector<float>{1, 2, 3, 4, 5, 4, 3, 2, 1, 0, 1}));
}

TEST_F(ObjectMotion, UpDownWithNoDurationFlipsEveryFrame) {
    GameObject& g = createObject("Jitter");
    auto& bob = g.addComponent<UpDownObjectC>();
    bob.duration = 0.0f;
    std::vector<float> y;
    for (int i = 0; i < 4; ++i) {
        frames(1, 0.02);
        y.push_back(g.transform().position().y);
    }
    // The default speed of 5 units per second over 0.02 s gives a step of 0.1, which the next
    // frame takes back.
    EXPECT_NEAR(y[0], 0.1f, 1e-5f);
    EXPECT_NEAR(y[1], 0.0f, 1e-5f);
    EXPECT_NEAR(y[2], 0.1f, 1e-5f);
    EXPECT_NEAR(y[3], 0.0f, 1e-5f);
}

// A racer made of `parts` box colliders carried through a trigger by code.
GameObject& racer(const std::string& tag, int parts, float z) {
    GameObject& root = createObject(tag + "Racer");
    // Only the root carries the tag while the colliders sit on untagged children, so whoever meets
    // a collider has to look up from it to know the racer.
    root.setTag(tag);
    root.transform().setPosition({0, 1, z});
    for (int i = 0; i < parts; ++i) {
        GameObject& p = createObject("Part" + std::to_string(i), &root.transform());
        // The parts lie side by side across the direction of travel, so a racer's colliders reach
        // the trigger together and must still be counted separately.
        p.transform().setLocalPosition({static_cast<float>(i) * 0.6f, 0, 0});
        p.addComponent<BoxCollider>(Vec3(0.5f));
    }
    return root;
}

TEST_F(ObjectMotion, ParticlesActivatorSpawnsOneEffectPerEnteringRacerCollider) {
    int spawned = 0;
    std::vector<Vec3> where;
    GameObject& spot = createObject("DustSpot");
    spot.transform().setPosition({0, 1, 5});
    spot.addComponent<BoxCollider>(Vec3(6, 2, 1)).setTrigger(true);
    auto& act = spot.addComponent<ParticlesActivator>();
    act.EffectParticles = ObjectTemplate{"Dust", euler(0, 90, 0), [&](GameObject& g) {
                                             ++spawned;
                                             where.push_back(g.transform().position());
                                         }};
    std::vector<GameObject*> racers = {&racer("Player", 1, 0), &racer("Opponent", 2, -3),
                                       &racer("Untagged", 1, -6)};
    // 120 steps of 0.2 carry each racer 24 units, so even the one starting at z = -6 passes the
    // trigger at z = 5. The step is smaller than the trigger's depth, so none jumps over it.
    for (int i = 0; i < 120; ++i) {
        for (GameObject* r : racers)
            r->transform().translate({0, 0, 0.2f});
        frames(1, 0.02);
    }
    EXPECT_EQ(spawned, 3) << "one for the player, two for the two-part opponent, none for others";
    const auto copies = engine->activeScene().objects();
    int named = 0;
    for (GameObject* g : copies)
        if (g->name() == "Dust(Clone)") {
            ++named;
            EXPECT_FLOAT_EQ(g->transform().eulerAngles().y, 90.0f) << "the template's rotation";
        }
    EXPECT_EQ(named, 3) << "the copies are not removed here";
    ASSERT_EQ(where.size(), 3u);
}

TEST_F(ObjectMotion, PlaySoundOnHitPlaysOnceWhileTheSoundLasts) {
    HeadlessMixer mixer;
    GameObject& fence = createObject("Fences");
    auto& source = fence.addComponent<AudioSource>(
        AudioClip::create("knock", std::vector<float>(Synth::sampleCount(0.5f), 0.1f)));
    // With this off, a playing source can only be the result of a hit.
    source.playOnAwake = false;
    GameObject& rail = createObject("Rail", &fence.transform());
    rail.transform().setPosition({0, 1, 3});
    rail.addComponent<BoxCollider>(Vec3(4, 2, 0.3f));
    // The rail has no source of its own; the sound it plays belongs to its parent, so several
    // rails can share one.
    rail.addComponent<PlaySoundOnHit>();
    GameObject& lone = createObject("LoneRail");
    lone.transform().setPosition({10, 1, 3});
    lone.addComponent<BoxCollider>(Vec3(4, 2, 0.3f));
    lone.addComponent<PlaySoundOnHit>(); // no parent: no source, nothing happens

    GameObject& mount = createObject("Mount");
    mount.setTag("Player");
    auto& cc = mount.addComponent<CharacterController>();
    cc.setCenter({0, 1, 0});
    GameObject& other = createObject("Opponent");
    other.setTag("Opponent");
    other.transform().setPosition({-0.5f, 0, 0});
    auto& occ = other.addComponent<CharacterController>();
    occ.setCenter({0, 1, 0});
    frames(1);

    // An opponent's knock is not the player's.
    for (int i = 0; i < 40; ++i)
        occ.move({0, 0, 0.1f});
    frames(1);
    EXPECT_FALSE(source.isPlaying());

    // 40 steps of 0.1 would cover 4 units, and the rail stands at z = 3, so the controller runs
    // into it and keeps pushing. The later steps are repeated hits that must not matter.
    for (int i = 0; i < 40; ++i)
        cc.move({0, 0, 0.1f});
    frames(1);
    ASSERT_TRUE(source.isPlaying());
    // Six frames are 0.1 s, well inside the half-second clip, so the second hit below comes while
    // it is still playing.
    frames(6);
    const double into = source.time();
    EXPECT_GT(into, 0.0);
    // Backing off and hitting again while it plays does not restart it.
    cc.move({0, 0, -1.0f});
    frames(1);
    for (int i = 0; i < 20; ++i)
        cc.move({0, 0, 0.1f});
    // A restart would put the position back to the beginning, below the value noted earlier.
    EXPECT_GE(source.time(), into);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(ObjectMotion, DestroyObjectWithoutEffectGoesAfterItsDuration) {
    GameObject& now = createObject("Now");
    now.addComponent<DestroyObjectC>();
    // The weak handle turns false once the object is destroyed, where the plain reference could no
    // longer be used.
    Ref<GameObject> nowRef(now);
    GameObject& later = createObject("Later");
    later.addComponent<DestroyObjectC>().duration = 0.5f;
    Ref<GameObject> laterRef(later);
    frames(1);
    EXPECT_FALSE(nowRef) << "duration 0: gone at the end of the first frame";
    EXPECT_TRUE(laterRef);
    // With the first frame this makes 30, or 0.5 s, at which point the object must still exist.
    // Two more frames take it clearly past its duration.
    frames(29);
    EXPECT_TRUE(laterRef);
    frames(2);
    EXPECT_FALSE(laterRef);
}

TEST_F(ObjectMotion, DestroyObjectWithEffectPartsInThreeSteps) {
    int effects = 0;
    GameObject& crate = createObject("Crate");
    crate.transform().setPosition({4, 0, 0});
    auto& box = crate.addComponent<BoxCollider>();
    auto& d = crate.addComponent<DestroyObjectC>();
    d.duration = 100.0f; // ignored with an effect
    d.DestroyEffect = ObjectTemplate{"Puff", kIdentity, [&](GameObject&) { ++effects; }};
    Ref<GameObject> ref(crate);
    frames(1);
    // The runs bracket the steps: the effect appears between 2.9 and 3.1 s, the collider goes off
    // by 6.1 s, and the object is removed between 8.9 and 9.2 s.
    engine->runFor(2.9, 0.05);
    EXPECT_EQ(effects, 0);
    engine->runFor(0.2, 0.05);
    EXPECT_EQ(effects, 1);
    EXPECT_TRUE(box.enabled());
    engine->runFor(3.0, 0.05);
    // The collider belongs to the crate, so the crate must still exist before its state is read.
    ASSERT_TRUE(ref);
    EXPECT_FALSE(box.enabled());
    engine->runFor(2.8, 0.05);
    EXPECT_TRUE(ref);
    engine->runFor(0.3, 0.05);
    EXPECT_FALSE(ref);
    GameObject* puff = findObject("Puff(Clone)");
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->transform().position(), Vec3(4, 0, 0));
}

TEST_F(ObjectMotion, FxComponentsMoveTheirCachedTransformAndTheFrameRateIsSet) {
    GameObject& g = createObject("Spark");
    g.addComponent<FxMoveBy>().moveby = {0, 2, 0};
    g.addComponent<FxRotate>().rotation = {0, 45, 0};
    // Set to a different value first, so the 60 read below must come from the component.
    Application::setTargetFrameRate(30);
    createObject("Frame").addComponent<Frame>();
    // 50 frames of 0.02 s are one second, so the per-second rates show up at their full values.
    frames(50, 0.02);
    EXPECT_NEAR(g.transform().position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(g.transform().eulerAngles().y, 45.0f, 1e-3f);
    EXPECT_EQ(Application::targetFrameRate(), 60);

    GameObject& fly = createObject("FlyOut");
    Ref<GameObject> flyRef(fly);
    fly.addComponent<FxFlyOutEnd>().FlyOutEnded(); // nothing to play: it still goes
    // The removal is due about two seconds after the call: still there at 1.9 s, gone by 2.1 s.
    engine->runFor(1.9, 0.05);
    EXPECT_TRUE(flyRef);
    engine->runFor(0.2, 0.05);
    EXPECT_FALSE(flyRef);
}

} // namespace
