#pragma once
// Sound synthesis for the game's clips: tones, chords, sweeps and noise,
// shaped by envelopes and put together in time. Everything is deterministic
// (noise takes its own seed, so making a sound never disturbs the game's
// random sequence). Times are seconds; amplitudes 0..1.
//
//     auto coin = Synth::concat({Synth::tone(988, 0.08f), Synth::tone(1319, 0.25f)});
//     Synth::envelope(coin, {0.005f, 0.05f, 0.6f, 0.15f});
//     auto clip = AudioClip::create("coin", std::move(coin));

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace engine {

enum class Waveform { Sine, Square, Triangle, Saw };

// Attack, decay and release in seconds; sustain is the level held between
// the decay and the release, which ends the sound.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.05f;
};

class Synth {
  public:
    using Samples = std::vector<float>;

    static Samples silence(float seconds);
    static Samples tone(float hz, float seconds, float amplitude = 0.5f,
                        Waveform wave = Waveform::Sine);
    // Notes summed and scaled so the chord peaks at `amplitude`.
    static Samples chord(std::span<const float> hz, float seconds, float amplitude = 0.5f,
                         Waveform wave = Waveform::Sine);
    static Samples chord(std::initializer_list<float> hz, float seconds, float amplitude = 0.5f,
                         Waveform wave = Waveform::Sine) {
        return chord(std::span<const float>(hz.begin(), hz.size()), seconds, amplitude, wave);
    }
    // Pitch glides from one frequency to the other.
    static Samples sweep(float fromHz, float toHz, float seconds, float amplitude = 0.5f,
                         Waveform wave = Waveform::Sine);
    // White noise.
    static Samples noise(float seconds, float amplitude = 0.5f, std::uint32_t seed = 1);

    // Shapes the samples in place.
    static void envelope(Samples& samples, const Envelope& env);
    static void gain(Samples& samples, float factor);
    // One after another.
    static Samples concat(std::initializer_list<Samples> parts);
    // Adds `other` into `base` starting at `atSeconds`, growing base as needed.
    static void mix(Samples& base, const Samples& other, float atSeconds = 0.0f,
                    float factor = 1.0f);

    static std::size_t sampleCount(float seconds);
};

} // namespace engine
