/*
 * Builds a song from notes, either added singly or read from phrase text, and unrolls its loop
 * into timed events. phrase() turns each token into a note through parseKey() and hands it to
 * add(), which checks its range. eventsBetween() works only from the stored notes and the span
 * asked for, so it keeps no playback position and can be called for spans in any order.
 */
#include "engine/audio/note_sequence.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

// A tempo or length that is not finite and positive falls back to 120 beats per minute or 4 beats,
// because secondsPerBeat() and eventsBetween() divide by values made from them.
Song::Song(std::string name, double beatsPerMinute, double lengthBeats)
    : name_(std::move(name)),
      bpm_(std::isfinite(beatsPerMinute) && beatsPerMinute > 0.0 ? beatsPerMinute : 120.0),
      lengthBeats_(std::isfinite(lengthBeats) && lengthBeats > 0.0 ? lengthBeats : 4.0) {}

void Song::addInstrument(const Instrument& instrument) {
    instruments_.push_back(instrument);
}

bool Song::add(const Note& note) {
    // The beat tests are negated so that NaN is refused as well. A note starting exactly at
    // lengthBeats_ is refused, since that moment belongs to the next pass.
    if (!(note.beat >= 0.0 && note.beat < lengthBeats_) || !(note.beats > 0.0) || note.key < 0 ||
        note.key > 127 || note.channel < 0 || note.channel > 15) {
        Log::line("music: ", name_, ": a note at beat ", note.beat, " (key ", note.key,
                  ", channel ", note.channel, ") lies outside the song; left out");
        return false;
    }
    Note n = note;
    // In MIDI a note-on with velocity 0 means note-off, so the lowest allowed is 1.
    n.velocity = std::clamp(n.velocity, 1, 127);
    notes_.push_back(n);
    return true;
}

std::optional<int> Song::parseKey(std::string_view p) {
    if (p.empty()) return std::nullopt;
    int value = 0;
    if (p[0] >= '0' && p[0] <= '9') {
        auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), value);
        if (ec != std::errc() || end != p.data() + p.size() || value > 127) return std::nullopt;
        return value;
    }
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    // Clearing this bit makes a lower-case letter upper-case, so "f#5" reads like "F#5".
    const char letter = static_cast<char>(p[0] & ~0x20);
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int key = kSemitone[letter - 'A'];
    std::size_t i = 1;
    // Only a 'b' after the letter is a flat: "bb3" is B flat, 11 - 1 + 48 = 58.
    if (i < p.size() && (p[i] == '#' || p[i] == 'b')) key += p[i++] == '#' ? 1 : -1;
    int octave = 0;
    auto [end, ec] = std::from_chars(p.data() + i, p.data() + p.size(), octave);
    if (ec != std::errc() || end != p.data() + p.size()) return std::nullopt;
    // Octave -1 starts at key 0. "F#5" gives 5 + 1 + 6 * 12 = 78.
    key += (octave + 1) * 12;
    if (key < 0 || key > 127) return std::nullopt;
    return key;
}

double Song::phrase(int channel, double startBeat, std::string_view text, int velocity) {
    double beat = startBeat;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t begin = text.find_first_not_of(" \t\n", at);
        if (begin == std::string_view::npos) break;
        // The last token has no separator after it; std::min turns npos into the end of the text.
        const std::size_t end = std::min(text.find_first_of(" \t\n", begin), text.size());
        const std::string_view token = text.substr(begin, end - begin);
        at = end;
        const std::size_t slash = token.find('/');
        double beats = 0.0;
        bool ok = slash != std::string_view::npos;
        if (ok) {
            const std::string_view len = token.substr(slash + 1);
            auto [e, ec] = std::from_chars(len.data(), len.data() + len.size(), beats);
            ok = ec == std::errc() && e == len.data() + len.size() && beats > 0.0;
        }
        const std::string_view pitch = ok ? token.substr(0, slash) : token;
        const bool rest = pitch == "r";
        // The 0 only marks a rest as readable; no note is made from it.
        const std::optional<int> key = rest ? std::optional<int>(0) : parseKey(pitch);
        if (!ok || !key) {
            Log::line("music: ", name_, ": cannot read \"", token, "\"; skipped");
            // beat does not move for a skipped token, so the notes after it start earlier.
            continue;
        }
        if (!rest) add({beat, beats * 0.95, *key, velocity, channel}); // a breath between notes
        beat += beats;
    }
    return beat;
}

std::vector<NoteEvent> Song::eventsBetween(double from, double to) const {
    std::vector<NoteEvent> out;
    if (!(to > from)) return out;
    const double spb = secondsPerBeat(), loop = length();
    // Passes of the loop that can hold an event in the span: a note held
    // past the loop's end ends in a later pass.
    double longest = 0.0;
    for (const Note& n : notes_)
        longest = std::max(longest, n.beats * spb);
    // With a 2 s loop, a longest note of 3 s and from = 4, this gives pass 0: a note begun there
    // at 1.5 s ends at 4.5 s.
    const long first = static_cast<long>(std::floor((from - longest) / loop));
    const long last = static_cast<long>(std::floor(to / loop));
    for (long pass = std::max(0L, first); pass <= last; ++pass) {
        const double base = static_cast<double>(pass) * loop;
        for (const Note& n : notes_) {
            const double on = base + n.beat * spb, off = on + n.beats * spb;
            // Half-open tests let adjoining spans share a boundary without repeating or losing an
            // event.
            if (on >= from && on < to) out.push_back({on, true, n.key, n.velocity, n.channel});
            if (off >= from && off < to) out.push_back({off, false, n.key, 0, n.channel});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const NoteEvent& a, const NoteEvent& b) {
        if (a.seconds != b.seconds) return a.seconds < b.seconds;
        // Offs go first so that a key struck again at the moment it is released is not cut off at
        // once.
        return !a.on && b.on;
    });
    return out;
}

} // namespace engine
