/*
 * Renders a song through FluidSynth into one loopable mono clip. render() checks the bank, sets up
 * the synth and its channels, then alternates between writing samples up to the next event and
 * sending that event. The second of two passes is mixed to mono, scaled to the wanted peak and
 * returned as a clip; failures it detects come back as error text with no clip. renderLater() does
 * the same work on another thread.
 */
#include "engine/audio/soundfont.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace engine {

namespace {

// FluidSynth reports through a process-wide log function; the game reports
// failures itself, in one line, so the library is kept quiet.
void quiet(int, const char*, void*) {}

void silenceFluidSynth() {
    // The log function is process-wide and renders may overlap on several threads, so it is set
    // just once.
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, quiet, nullptr);
    });
}

struct Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    // The synth was made from the settings and has to go before them. The null checks let every
    // early return in render() free just what exists by then.
    ~Synth() {
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

} // namespace

std::filesystem::path Soundfont::findGeneralMidi() {
    for (const char* p :
         {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
          "/usr/share/soundfonts/default.sf2"}) {
        // With an error code, a path that cannot be examined moves the search on instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return {};
}

RenderedSong Soundfont::render(const std::filesystem::path& bank, const Song& song, float peak) {
    RenderedSong out;
    silenceFluidSynth();
    std::error_code ec;
    if (bank.empty() || !std::filesystem::is_regular_file(bank, ec)) {
        out.error = bank.empty() ? "no General MIDI soundfont installed"
                                 : "no soundfont at " + bank.string();
        return out;
    }
    Synth s;
    s.settings = new_fluid_settings();
    if (!s.settings) {
        out.error = "FluidSynth cannot start";
        return out;
    }
    // The settings are filled in before the synth is created from them; the sample rate is read at
    // that point.
    fluid_settings_setnum(s.settings, "synth.sample-rate", AudioClip::kSampleRate);
    // Only the samples of the instruments the song uses are read from the bank.
    fluid_settings_setint(s.settings, "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(s.settings, "synth.cpu-cores", 1);
    s.synth = new_fluid_synth(s.settings);
    if (!s.synth) {
        out.error = "FluidSynth cannot start";
        return out;
    }
    // The id returned here ties each program selection below to this bank.
    const int font = fluid_synth_sfload(s.synth, bank.string().c_str(), 1);
    if (font == FLUID_FAILED) {
        out.error = "cannot read the soundfont " + bank.string();
        return out;
    }
    for (const Instrument& i : song.instruments()) {
        // Channel 9 plays the drum kit, which lives in bank 128.
        const bool drums = i.channel == 9;
        // The drum channel uses program 0 whatever the instrument asks for.
        fluid_synth_program_select(s.synth, i.channel, font, drums ? 128 : 0,
                                   drums ? 0 : std::clamp(i.program, 0, 127));
        // Controller 7 is the channel volume and controller 10 the pan.
        fluid_synth_cc(s.synth, i.channel, 7, std::clamp(i.volume, 0, 127));
        fluid_synth_cc(s.synth, i.channel, 10, std::clamp(i.pan, 0, 127));
    }

    // Two passes: the first only warms the second up with the tails of the
    // end of the loop, so the kept pass starts the way it continues.
    const double loop = song.length();
    const auto rate = static_cast<double>(AudioClip::kSampleRate);
    // The loop is rounded to whole samples, and each buffer holds exactly two of them, so the kept
    // pass starts at index loopSamples.
    const auto loopSamples = static_cast<std::size_t>(std::llround(loop * rate));
    std::vector<float> left(2 * loopSamples), right(2 * loopSamples);
    std::size_t written = 0;
    // Renders from where the last call stopped up to sample upTo, in blocks of at most 4096.
    // Targets past the buffer are cut to its end, and one already reached does nothing.
    auto writeTo = [&](std::size_t upTo) {
        upTo = std::min(upTo, left.size());
        while (written < upTo) {
            const int n = static_cast<int>(std::min<std::size_t>(upTo - written, 4096));
            fluid_synth_write_float(s.synth, n, left.data() + written, 0, 1, right.data() + written,
                                    0, 1);
            written += static_cast<std::size_t>(n);
        }
    };
    for (const NoteEvent& e : song.eventsBetween(0.0, 2.0 * loop)) {
        // The sound before an event is written before the event is sent: a note at 0.5 s starts
        // after 22050 samples. This needs the events in time order, as eventsBetween() returns
        // them.
        writeTo(static_cast<std::size_t>(std::llround(e.seconds * rate)));
        if (e.on)
            fluid_synth_noteon(s.synth, e.channel, e.key, e.velocity);
        else
            fluid_synth_noteoff(s.synth, e.channel, e.key);
    }
    // Fills what remains after the last event, including notes still fading out.
    writeTo(left.size());

    std::vector<float> mono(loopSamples);
    float loudest = 0.0f;
    for (std::size_t i = 0; i < loopSamples; ++i) {
        mono[i] = 0.5f * (left[loopSamples + i] + right[loopSamples + i]);
        loudest = std::max(loudest, std::abs(mono[i]));
    }
    // A silent song has no peak to scale by, and dividing by 0 would spoil the samples.
    if (loudest > 0.0f) {
        // With peak 0.8 and a loudest sample of 0.4, every sample is doubled.
        const float g = std::clamp(peak, 0.0f, 1.0f) / loudest;
        for (float& v : mono)
            v *= g;
    }
    out.clip = AudioClip::create(song.name(), std::move(mono));
    return out;
}

std::future<RenderedSong> Soundfont::renderLater(std::filesystem::path bank, Song song,
                                                 float peak) {
    // The task owns its bank path and song, so the caller's may change or go away meanwhile. A
    // future from std::async waits for its task when destroyed, so dropping it early blocks until
    // the render is done.
    return std::async(std::launch::async, [bank = std::move(bank), song = std::move(song), peak] {
        return render(bank, song, peak);
    });
}

} // namespace engine
