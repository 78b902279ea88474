#include "game/content/music.h"

#include <array>
#include <string_view>

using engine::Instrument;
using engine::Note;
using engine::Song;

namespace content {

namespace {

// General MIDI programs and drum keys the tunes use.
constexpr int kNylonGuitar = 24, kAcousticBass = 32, kFingerBass = 33, kStrings = 48, kTrumpet = 56,
              kBrass = 61, kFlute = 73;
constexpr int kKick = 36, kSnare = 38, kClosedHat = 42, kShaker = 82;
constexpr int kDrums = 9;

// A bar's chord: the bass root and three chord tones in the middle register.
struct Chord {
    int root;
    std::array<int, 3> tones;
};

} // namespace

Song menuTune() {
    Song s("MenuTheme", 92.0, 64.0);
    s.addInstrument({0, kFlute, 96, 70});
    s.addInstrument({1, kNylonGuitar, 90, 50});
    s.addInstrument({2, kStrings, 60, 80});
    s.addInstrument({3, kAcousticBass, 100, 64});
    s.addInstrument({kDrums, 0, 60, 64});

    constexpr Chord G{43, {55, 59, 62}}, D{38, {57, 62, 66}}, Em{40, {55, 59, 64}},
        C{36, {55, 60, 64}};
    constexpr Chord bars[16] = {G, D, Em, C, G, D, C, D, Em, C, G, D, C, D, G, G};
    for (int b = 0; b < 16; ++b) {
        const double at = b * 4.0;
        const Chord& c = bars[b];
        // Guitar: a rolling arpeggio in eighths.
        constexpr int roll[8] = {0, 1, 2, 1, 2, 1, 0, 1};
        for (int i = 0; i < 8; ++i)
            s.add({at + i * 0.5, 0.5, c.tones[static_cast<std::size_t>(roll[i])], i % 2 ? 52 : 64,
                   1});
        // Strings hold the chord softly; the bass walks root, fifth, root.
        for (int t : c.tones)
            s.add({at, 3.9, t + 12, 40, 2});
        s.add({at, 1.9, c.root, 84, 3});
        s.add({at + 2.0, 0.9, c.root + 7, 72, 3});
        s.add({at + 3.0, 0.9, c.root, 70, 3});
        // A shaker in eighths and a soft kick on one and three.
        for (int i = 0; i < 8; ++i)
            s.add({at + i * 0.5, 0.25, kShaker, i % 2 ? 30 : 44, kDrums});
        if (b >= 4) {
            s.add({at, 0.5, kKick, 50, kDrums});
            s.add({at + 2.0, 0.5, kKick, 42, kDrums});
        }
    }
    s.phrase(
        0, 0.0,
        "B4/1 D5/1 G5/1.5 F#5/0.5  E5/1 D5/1 A4/2  B4/1 E5/1 G5/1 F#5/1  E5/1.5 D5/0.5 C5/1 B4/1 "
        "D5/1 B4/1 G4/1 B4/1  A4/1 D5/1 F#5/1 E5/1  E5/1 G5/1 E5/1 C5/1  D5/3 r/1 "
        "G5/1 F#5/1 E5/1 B4/1  C5/1 E5/1 G5/2  B5/1 A5/1 G5/1 D5/1  F#5/1.5 E5/0.5 D5/2 "
        "E5/1 F#5/1 G5/1 E5/1  D5/1 A4/1 F#5/1 A5/1  G5/2 D5/1 B4/1  G4/3 r/1",
        84);
    return s;
}

Song raceTune() {
    Song s("RaceTheme", 150.0, 64.0);
    s.addInstrument({0, kTrumpet, 92, 64});
    s.addInstrument({1, kBrass, 70, 44});
    s.addInstrument({2, kStrings, 64, 84});
    s.addInstrument({3, kFingerBass, 104, 64});
    s.addInstrument({kDrums, 0, 90, 64});

    constexpr Chord D{38, {57, 62, 66}}, G{43, {59, 62, 67}}, A{45, {57, 61, 64}},
        Bm{47, {59, 62, 66}};
    constexpr Chord bars[16] = {D, D, G, A, Bm, G, A, A, D, D, G, A, Bm, G, A, D};
    for (int b = 0; b < 16; ++b) {
        const double at = b * 4.0;
        const Chord& c = bars[b];
        // Bass: driving eighths on the root, up the octave on the off-beats.
        for (int i = 0; i < 8; ++i)
            s.add({at + i * 0.5, 0.45, c.root + (i % 2 ? 12 : 0), i % 2 ? 70 : 92, 3});
        // Brass stabs on the off-beats, strings underneath.
        for (double off : {0.5, 1.5, 2.5, 3.5})
            for (int t : c.tones)
                s.add({at + off, 0.3, t, 62, 1});
        for (int t : c.tones)
            s.add({at, 3.9, t, 44, 2});
        // The gallop: kick on one and three, snare on two and four, and the
        // hi-hat's long-short-short on every beat, like hooves.
        for (int beat = 0; beat < 4; ++beat) {
            const double t = at + beat;
            s.add({t, 0.4, beat % 2 ? kSnare : kKick, beat % 2 ? 84 : 100, kDrums});
            s.add({t, 0.4, kClosedHat, 70, kDrums});
            s.add({t + 0.5, 0.2, kClosedHat, 48, kDrums});
            s.add({t + 0.75, 0.2, kClosedHat, 56, kDrums});
        }
    }
    s.phrase(0, 0.0,
             "A4/1 D5/0.5 E5/0.5 F#5/1 A5/1  F#5/1 E5/0.5 D5/0.5 E5/2 "
             "D5/1 G5/1 B5/1 A5/0.5 G5/0.5  A5/1.5 G5/0.5 E5/2 "
             "F#5/1 D5/0.5 F#5/0.5 B5/1 A5/1  G5/1 F#5/0.5 E5/0.5 D5/1 B4/1 "
             "C#5/1 E5/1 A5/1 G5/1  E5/3 r/1 "
             "A5/1 F#5/0.5 A5/0.5 D6/1 A5/1  B5/1 A5/0.5 F#5/0.5 A5/2 "
             "G5/1 B5/1 D6/1 B5/1  C#6/1.5 B5/0.5 A5/2 "
             "B5/1 F#5/1 D5/1 F#5/1  G5/1 B5/1 A5/1 G5/1 "
             "E5/1 F#5/1 G5/1 C#5/1  D5/3 r/1",
             96);
    return s;
}

} // namespace content
