/*
 * Checks generated samples, 16-bit conversion and playback by stepping an Engine through frames by
 * hand, then reading back the source, the mixer's voices or a mixed buffer. Sources start sounds,
 * frames move them on through the current mixer, and mixing scales them by source and listener
 * volume. Constant-level clips turn a mix into plain arithmetic. Listener volume, time scale and
 * log are reached through static calls, so tests reset what they depend on or disturb.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

using namespace engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;

// Takes magnitudes, so a negative swing counts as much as a positive one; an empty vector gives 0.
float peak(const std::vector<float>& s) {
    float p = 0.0f;
    for (float v : s)
        p = std::max(p, std::fabs(v));
    return p;
}

// A clip holding one level, so mixed sums are easy to read.
std::shared_ptr<const AudioClip> level(const char* name, float seconds, float value) {
    // The parentheses matter: they ask for a count of equal samples, while braces would mean a
    // list of two.
    return AudioClip::create(name, std::vector<float>(Synth::sampleCount(seconds), value));
}

// Members are built top to bottom and destroyed in reverse, so the mixer goes before the engine it
// hooks into. The mount and source are references, not owned here.
struct AudioTest : ::testing::Test {
    Engine engine; // the mixer hooks into it, so it comes first
    HeadlessMixer mixer;
    GameObject& mount = createObject("Mount");
    AudioSource& source = mount.addComponent<AudioSource>();
    AudioTest() {
        Log::clear();
        AudioListener::setVolume(1.0f);
    }
    // Some tests leave the master volume at 0 or 0.5, which would otherwise carry over into later
    // tests.
    ~AudioTest() override { AudioListener::setVolume(1.0f); }
};
} // namespace

TEST(Synth, MakesClipsOfTheAskedLengthAndLoudness) {
    struct Case {
        const char* what;
        std::vector<float> samples;
        float seconds;
        float peak;
    };
    // The chord's 0.8 is the peak of the three notes together, not of one note. The concat row
    // adds 0.1 s and 0.2 s, and its 0.5 peak comes from the tone's default loudness.
    const Case cases[] = {
        {"sine", Synth::tone(440, 0.5f, 0.5f), 0.5f, 0.5f},
        {"square", Synth::tone(220, 0.25f, 0.3f, Waveform::Square), 0.25f, 0.3f},
        {"chord", Synth::chord({262, 330, 392}, 1.0f, 0.8f), 1.0f, 0.8f},
        {"sweep", Synth::sweep(200, 800, 0.3f, 0.4f, Waveform::Triangle), 0.3f, 0.4f},
        {"noise", Synth::noise(0.2f, 0.6f, 7), 0.2f, 0.6f},
        {"concat", Synth::concat({Synth::tone(500, 0.1f), Synth::silence(0.2f)}), 0.3f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AudioClip clip(c.what, c.samples);
        EXPECT_EQ(clip.sampleRate(), 44100);
        // Clips hold whole samples, so the length may be off by up to one sample.
        EXPECT_NEAR(clip.length(), c.seconds, 1.0 / 44100);
        EXPECT_NEAR(peak(c.samples), c.peak, 0.01f);
    }
    // The same arguments must give identical noise; changing the last one alone must change the
    // samples.
    EXPECT_EQ(Synth::noise(0.1f, 0.5f, 3), Synth::noise(0.1f, 0.5f, 3));
    EXPECT_NE(Synth::noise(0.1f, 0.5f, 3), Synth::noise(0.1f, 0.5f, 4));
    EXPECT_TRUE(Synth::tone(440, -1.0f).empty());
}

TEST(Synth, EnvelopeRisesFromSilenceAndFadesBackToIt) {
    // A square wave keeps its full magnitude between flips, so the samples show the envelope
    // directly. With 0.5 s of sound and a 0.1 s release, the fade starts at 0.4 s and is half done
    // at 0.45 s.
    auto s = Synth::tone(440, 0.5f, 1.0f, Waveform::Square);
    Synth::envelope(s, {0.1f, 0.1f, 0.5f, 0.1f});
    const auto at = [&](float t) { return std::fabs(s[Synth::sampleCount(t)]); };
    EXPECT_LT(at(0.0f), 0.01f);
    EXPECT_NEAR(at(0.05f), 0.5f, 0.01f);  // half way up the attack
    EXPECT_NEAR(at(0.1f), 1.0f, 0.01f);   // the top
    EXPECT_NEAR(at(0.25f), 0.5f, 0.01f);  // sustained
    EXPECT_NEAR(at(0.45f), 0.25f, 0.01f); // half way down the release
    EXPECT_LT(std::fabs(s.back()), 0.01f);
}

TEST(AudioClip, SixteenBitPcmRoundTrips) {
    const AudioClip clip("beep", Synth::tone(1000, 0.01f, 0.9f));
    const auto pcm = clip.toPcm16();
    const AudioClip back("beep", std::span<const std::int16_t>(pcm));
    // Fatal on failure, because the loop below indexes both clips with one counter.
    ASSERT_EQ(back.sampleCount(), clip.sampleCount());
    for (std::size_t i = 0; i < pcm.size(); ++i)
        EXPECT_NEAR(back.samples()[i], clip.samples()[i], 1.0f / 32767);
}

TEST_F(AudioTest, StopsPlayingOnceTheClipHasPlayedOutAtAnyTimeScale) {
    for (float scale : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(scale);
        Time::setTimeScale(scale);
        source.setClip(level("tick", 0.5f, 0.1f));
        source.play();
        engine.runFor(0.45, kFrame);
        EXPECT_TRUE(source.isPlaying());
        EXPECT_NEAR(source.time(), 0.45, 1e-4) << "real time, whatever the scale";
        engine.runFor(0.05, kFrame);
        EXPECT_FALSE(source.isPlaying()) << "after exactly its length";
        // A finished voice must leave the mixer, not just be reported as stopped.
        EXPECT_EQ(mixer.voiceCount(), 0u);
    }
    Time::setTimeScale(1.0f);
}

TEST_F(AudioTest, PitchChangesHowLongAClipPlays) {
    source.setClip(level("tick", 0.5f, 0.1f));
    // At double pitch 0.5 s of clip is used up in 0.25 s.
    source.setPitch(2.0f);
    source.play();
    engine.runFor(0.25, kFrame);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, OneShotsOverlapEarlierOnesAndTheMainClip) {
    const auto knock = level("knock", 0.3f, 0.25f);
    source.setVolume(0.8f);
    source.setClip(level("walk", 1.0f, 0.1f));
    source.loop = true;
    source.play();
    source.playOneShot(knock);
    engine.runFor(0.1, kFrame);
    source.playOneShot(knock, 0.5f);
    // The main clip comes first, then the one-shots in the order they were started.
    const auto voices = mixer.voices();
    ASSERT_EQ(voices.size(), 3u);
    EXPECT_FALSE(voices[0].oneShot);
    EXPECT_TRUE(voices[0].loop);
    EXPECT_EQ(voices[1].clip, knock.get());
    EXPECT_NEAR(voices[1].position, 0.1, 1e-4);
    // The source's 0.8 times the one-shot's own 0.5.
    EXPECT_FLOAT_EQ(voices[2].volume, 0.4f);

    // Set after the voices started, yet it still halves the mix: master volume is applied while
    // mixing.
    AudioListener::setVolume(0.5f);
    std::vector<float> out(64, 0.0f);
    mixer.mix(out);
    // (0.1 + 0.25 + 0.25 × 0.5) × 0.8 × 0.5
    EXPECT_NEAR(out[0], 0.19f, 1e-5f);

    // This reaches 0.35 s: the first knock ended at 0.3 s, the second lasts until 0.4 s, and the
    // looping walk makes the other voice.
    engine.runFor(0.25, kFrame); // the first knock is over, the second not yet
    EXPECT_EQ(mixer.voiceCount(), 2u);
    EXPECT_TRUE(source.isPlaying()) << "one-shots do not end the main clip";
}

TEST_F(AudioTest, LoopingKeepsPlayingAndStopSilencesEverything) {
    source.setClip(level("hoofs", 0.2f, 0.1f));
    source.loop = true;
    source.play();
    source.playOneShot(level("neigh", 2.0f, 0.1f));
    engine.runFor(1.0, kFrame);
    EXPECT_TRUE(source.isPlaying());
    // Five passes have gone by, so the position must wrap instead of adding up to 1.0.
    EXPECT_LT(source.time(), 0.2);
    // The 2 s one-shot is only half way through here, so it is the stop that ends it.
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST_F(AudioTest, PlayStartsOverAndANewClipStopsTheOldOne) {
    source.setClip(level("gate", 1.0f, 0.1f));
    source.play();
    engine.runFor(0.5, kFrame);
    source.play();
    EXPECT_DOUBLE_EQ(source.time(), 0.0);
    source.setClip(level("other", 1.0f, 0.1f));
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, ASilencedObjectStopsItsSoundsAndCannotPlay) {
    source.setClip(level("count", 1.0f, 0.1f));
    source.play();
    mount.setActive(false);
    EXPECT_FALSE(source.isPlaying());
    for (int i = 0; i < 5; ++i) {
        source.play();
        source.playOneShot(source.clip());
    }
    EXPECT_EQ(mixer.voiceCount(), 0u);
    // Ten refused calls, but a single message.
    EXPECT_EQ(Log::count("is disabled"), 1u);

    mount.setActive(true);
    source.play();
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioTest, MasterVolumeStaysWithinZeroAndOne) {
    AudioListener::setVolume(3.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::setVolume(-1.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
    source.setVolume(2.0f);
    EXPECT_FLOAT_EQ(source.volume(), 1.0f);
}

TEST(AudioMixer, OnlyTheNewestMixerMovesPlaybackOn) {
    Engine engine;
    HeadlessMixer first;
    auto& s = createObject("Gate").addComponent<AudioSource>(level("go", 1.0f, 0.1f));
    {
        // Lives only in this block, so its destruction must hand playback back to the first mixer.
        HeadlessMixer second;
        EXPECT_EQ(AudioMixer::current(), &second);
        s.play();
        engine.runFor(0.5, kFrame);
        // Were both mixers advancing the source, it would have moved a full second.
        EXPECT_NEAR(s.time(), 0.5, 1e-4);
    }
    EXPECT_EQ(AudioMixer::current(), &first);
    engine.runFor(0.25, kFrame);
    EXPECT_NEAR(s.time(), 0.75, 1e-4);
}

TEST(AudioMixer, WithoutAMixerPlayingSaysSoOnce) {
    Engine engine;
    Log::clear();
    auto& s = createObject("Gate").addComponent<AudioSource>(level("go", 0.1f, 0.1f));
    s.play();
    s.play();
    engine.runFor(0.5, kFrame);
    // The 0.1 s clip is long past its length, but with no mixer nothing moves it on to its end.
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(Log::count("no audio mixer"), 1u);
}
