/*
 * Synthesises the game's sound effects and hands them out by name. sound() looks in a static map
 * and, on a miss, has make() build the samples and wraps them in a clip. make() puts its tones,
 * chords, sweeps and noise through shaped(), then layers them with mix or plays them in turn with
 * concat. Clips stay in the map, so asking for a name again returns the same clip.
 */
#include "game/content/sounds.h"

#include <map>

#include "engine/audio/synth.h"

using namespace engine;

namespace content {

namespace {
using S = Synth::Samples;

// Takes the samples by value, so the envelope works on this copy and a fresh tone can be passed
// straight in.
S shaped(S s, float attack, float decay, float sustain, float release) {
    Synth::envelope(s, Envelope{attack, decay, sustain, release});
    return s;
}

S make(const std::string& name) {
    if (name == "tick")
        return shaped(Synth::tone(880.0f, 0.12f, 0.5f, Waveform::Sine), 0.002f, 0.05f, 0.3f, 0.06f);
    if (name == "gates") {
        // A bell over a clatter of opening gates.
        S bell = shaped(Synth::chord({1320.0f, 1660.0f, 1980.0f}, 0.9f, 0.35f, Waveform::Sine),
                        0.003f, 0.2f, 0.3f, 0.6f);
        S clatter = shaped(Synth::noise(0.25f, 0.3f, 7u), 0.002f, 0.1f, 0.2f, 0.1f);
        Synth::mix(bell, clatter, 0.0f, 1.0f);
        return bell;
    }
    if (name == "gallop") {
        // Four soft hoof beats a stride, looped while the mount runs.
        S stride = Synth::silence(0.56f);
        // The silent bed sets the loop to 0.56 seconds. The beats lie 0.1, 0.14 and 0.08 apart,
        // and 0.24 passes from the last one to the next loop's first, which is the pause in the
        // gallop.
        for (float at : {0.0f, 0.1f, 0.24f, 0.32f}) {
            S thud = shaped(Synth::tone(95.0f, 0.07f, 0.5f, Waveform::Triangle), 0.002f, 0.04f,
                            0.2f, 0.02f);
            S dirt = shaped(Synth::noise(0.05f, 0.15f, 3u), 0.001f, 0.03f, 0.1f, 0.01f);
            Synth::mix(thud, dirt);
            Synth::mix(stride, thud, at);
        }
        return stride;
    }
    if (name == "coin") {
        return Synth::concat({shaped(Synth::tone(988.0f, 0.07f, 0.35f, Waveform::Square), 0.002f,
                                     0.02f, 0.6f, 0.02f),
                              shaped(Synth::tone(1319.0f, 0.22f, 0.35f, Waveform::Square), 0.002f,
                                     0.08f, 0.4f, 0.12f)});
    }
    if (name == "boost")
        return shaped(Synth::sweep(300.0f, 1200.0f, 0.45f, 0.4f, Waveform::Saw), 0.01f, 0.1f, 0.6f,
                      0.2f);
    if (name == "perfect") {
        return Synth::concat(
            {shaped(Synth::chord({523.0f, 659.0f}, 0.12f, 0.35f, Waveform::Triangle), 0.005f, 0.04f,
                    0.7f, 0.03f),
             shaped(Synth::chord({659.0f, 784.0f, 1047.0f}, 0.35f, 0.35f, Waveform::Triangle),
                    0.005f, 0.1f, 0.5f, 0.2f)});
    }
    if (name == "knock") {
        S knock =
            shaped(Synth::tone(180.0f, 0.12f, 0.5f, Waveform::Square), 0.001f, 0.05f, 0.2f, 0.05f);
        Synth::mix(knock, shaped(Synth::noise(0.08f, 0.3f, 11u), 0.001f, 0.03f, 0.1f, 0.03f));
        return knock;
    }
    // Three major chords climbing by whole tones, on C, D and E; the last is held longest and
    // doubles its root an octave up.
    if (name == "win") {
        return Synth::concat(
            {shaped(Synth::chord({523.0f, 659.0f, 784.0f}, 0.18f, 0.3f, Waveform::Triangle), 0.005f,
                    0.05f, 0.7f, 0.05f),
             shaped(Synth::chord({587.0f, 740.0f, 880.0f}, 0.18f, 0.3f, Waveform::Triangle), 0.005f,
                    0.05f, 0.7f, 0.05f),
             shaped(Synth::chord({659.0f, 831.0f, 988.0f, 1319.0f}, 0.7f, 0.3f, Waveform::Triangle),
                    0.005f, 0.2f, 0.5f, 0.4f)});
    }
    if (name == "fail")
        return shaped(Synth::sweep(440.0f, 180.0f, 0.8f, 0.35f, Waveform::Triangle), 0.01f, 0.2f,
                      0.6f, 0.3f);
    // "click" and anything else: a short soft click.
    return shaped(Synth::tone(1500.0f, 0.03f, 0.3f, Waveform::Sine), 0.001f, 0.01f, 0.3f, 0.015f);
}
} // namespace

std::shared_ptr<const AudioClip> sound(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const AudioClip>> cache;
    // operator[] adds an empty slot for a new name, and the reference lets it be filled in place.
    // If make() throws, the slot stays empty and the next call tries again. An unknown name stores
    // the click under that name.
    auto& clip = cache[name];
    if (!clip) clip = AudioClip::create(name, make(name));
    return clip;
}

} // namespace content
