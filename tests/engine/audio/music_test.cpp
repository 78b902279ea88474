// Songs as note sequences: the phrase text, the loop's timing, and playing
// a song through the General MIDI soundfont into a clip that loops.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/note_sequence.h"
#include "engine/audio/soundfont.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

TEST(Song, ReadsPitchesAndPhrases) {
    struct Case {
        const char* pitch;
        int key; // -1: refused
    };
    for (const Case& c : {Case{"C4", 60},
                          {"A4", 69},
                          {"F#5", 78},
                          {"Bb3", 58},
                          {"C-1", 0},
                          {"G9", 127},
                          {"42", 42},
                          {"H4", -1},
                          {"C", -1},
                          {"G#9", -1},
                          {"128", -1},
                          {"4x", -1},
                          {"", -1}}) {
        const auto k = Song::parseKey(c.pitch);
        if (c.key < 0)
            EXPECT_FALSE(k) << c.pitch;
        else
            EXPECT_EQ(k.value_or(-1), c.key) << c.pitch;
    }
    Log::clear();
    Song s("Test", 120.0, 8.0);
    const double end = s.phrase(2, 1.0, "C4/1 r/0.5 E4/0.5 wrong/1 G4/x G4/2", 70);
    EXPECT_DOUBLE_EQ(end, 5.0) << "tokens that cannot be read take no time";
    ASSERT_EQ(s.notes().size(), 3u);
    EXPECT_DOUBLE_EQ(s.notes()[1].beat, 2.5) << "the rest moves the next note on";
    EXPECT_EQ(s.notes()[2].key, 67);
    EXPECT_EQ(s.notes()[2].channel, 2);
    EXPECT_EQ(s.notes()[2].velocity, 70);
    EXPECT_EQ(Log::count("cannot read"), 2u);
    EXPECT_FALSE(s.add({8.0, 1.0, 60, 90, 0})) << "a note starting at the loop's end";
    EXPECT_FALSE(s.add({1.0, 1.0, 60, 90, 16}));
}

TEST(Song, EventsFollowTheTempoAndTheLoop) {
    Song s("Loop", 120.0, 4.0); // half a second a beat, two seconds a pass
    s.add({0.0, 1.0, 60, 100, 0});
    s.add({3.0, 2.0, 64, 80, 1}); // held over the end of the loop
    EXPECT_DOUBLE_EQ(s.length(), 2.0);

    const auto first = s.eventsBetween(0.0, 2.0);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_TRUE(first[0].on);
    EXPECT_DOUBLE_EQ(first[0].seconds, 0.0);
    EXPECT_FALSE(first[1].on);
    EXPECT_DOUBLE_EQ(first[1].seconds, 0.5);
    EXPECT_DOUBLE_EQ(first[2].seconds, 1.5);

    // The second pass: its first note starts at 2.0 and ends at 2.5, when
    // the note held over from the first pass ends too.
    const auto second = s.eventsBetween(2.0, 4.0);
    ASSERT_EQ(second.size(), 4u);
    EXPECT_TRUE(second[0].on);
    EXPECT_DOUBLE_EQ(second[0].seconds, 2.0);
    EXPECT_FALSE(second[1].on);
    EXPECT_FALSE(second[2].on);
    EXPECT_DOUBLE_EQ(second[2].seconds, 2.5);
    EXPECT_TRUE(second[3].on);
    EXPECT_DOUBLE_EQ(second[3].seconds, 3.5);

    // Cut anywhere, the spans together hold every event exactly once.
    std::size_t pieces = 0;
    for (double t = 0.0; t < 6.0; t += 0.3)
        pieces += s.eventsBetween(t, std::min(6.0, t + 0.3)).size();
    EXPECT_EQ(pieces, s.eventsBetween(0.0, 6.0).size());
    EXPECT_TRUE(s.eventsBetween(3.0, 3.0).empty());
}

TEST(Soundfont, PlaysASongIntoALoopingClipOrSaysWhyNot) {
    Song s("Bell", 120.0, 4.0);
    s.addInstrument({0, 14, 100, 64}); // tubular bells ring on past the loop's end
    s.add({3.0, 1.0, 72, 110, 0});
    s.addInstrument({9, 0, 100, 64});
    s.add({0.0, 0.5, 36, 110, 9});

    const RenderedSong missing = Soundfont::render("/nonexistent/bank.sf2", s);
    EXPECT_FALSE(missing.clip);
    EXPECT_NE(missing.error.find("/nonexistent/bank.sf2"), std::string::npos);
    EXPECT_FALSE(Soundfont::render({}, s).clip);

    const auto bank = Soundfont::findGeneralMidi();
    if (bank.empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
    const RenderedSong r = Soundfont::render(bank, s, 0.5f);
    ASSERT_TRUE(r.clip) << r.error;
    EXPECT_NEAR(r.clip->length(), 2.0, 1e-3);
    float peak = 0.0f, start = 0.0f;
    const auto samples = r.clip->samples();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        peak = std::max(peak, std::abs(samples[i]));
        if (i < 2205) start = std::max(start, std::abs(samples[i]));
    }
    EXPECT_NEAR(peak, 0.5f, 1e-3f);
    EXPECT_GT(start, 0.01f) << "the drum and the bell's ring from the pass before";
}

} // namespace
