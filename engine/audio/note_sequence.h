#pragma once
// Music as note sequences kept in code: a song is a tempo, a length in beats
// and notes on General MIDI channels (channel 9 is the drum kit). Phrases
// are written in a small text form, one token per note:
//
//     "D5/1 F#5/0.5 A5/0.5 r/1 D6/2"   pitch (C-1 .. G9, # or b) / beats; r is a rest
//     "36/1 42/0.5 42/0.5"             a number is a MIDI key (drums)
//
// The sequencer turns a looping song into timed note-on and note-off events;
// soundfont.h plays them through an instrument bank.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Note {
    double beat = 0.0;  // start, in beats from the song's beginning
    double beats = 1.0; // how long it is held
    int key = 60;       // MIDI key, 60 = middle C
    int velocity = 90;  // 1..127
    int channel = 0;    // 0..15; 9 plays the drum kit
};

struct Instrument {
    int channel = 0;
    int program = 0;  // General MIDI program 0..127 (ignored on the drum channel)
    int volume = 100; // channel volume 0..127
    int pan = 64;     // 0 left .. 127 right
};

struct NoteEvent {
    double seconds = 0.0; // from the start of playback
    bool on = true;
    int key = 60, velocity = 0, channel = 0;
};

class Song {
  public:
    Song(std::string name, double beatsPerMinute, double lengthBeats);

    const std::string& name() const { return name_; }
    double beatsPerMinute() const { return bpm_; }
    double lengthBeats() const { return lengthBeats_; }
    double secondsPerBeat() const { return 60.0 / bpm_; }
    // One pass of the loop, in seconds.
    double length() const { return lengthBeats_ * secondsPerBeat(); }

    void addInstrument(const Instrument& instrument);
    const std::vector<Instrument>& instruments() const { return instruments_; }
    // Notes starting outside 0..length are refused (a log line); a note
    // held past the end of the loop sounds on into the next pass.
    bool add(const Note& note);
    // The phrase from `startBeat` on `channel`; returns the beat after its
    // last token. A token it cannot read is skipped with a log line naming it.
    double phrase(int channel, double startBeat, std::string_view text, int velocity = 90);
    const std::vector<Note>& notes() const { return notes_; }

    // Every note-on and note-off from `from` (inclusive) to `to` (exclusive)
    // seconds of playback looping the song, in time order (offs before ons at
    // the same moment).
    std::vector<NoteEvent> eventsBetween(double from, double to) const;

    // "F#5" -> 78, "C-1" -> 0, "40" -> 40; nothing for anything else.
    static std::optional<int> parseKey(std::string_view pitch);

  private:
    std::string name_;
    double bpm_;
    double lengthBeats_;
    std::vector<Instrument> instruments_;
    std::vector<Note> notes_;
};

} // namespace engine
