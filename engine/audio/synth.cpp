/*
 * Builds sounds as plain sample vectors at AudioClip::kSampleRate. Generators size a new buffer
 * through sampleCount and fill it: a tone is a sweep between equal pitches, and a chord is a
 * rescaled sum of tones. The envelope, gain and mix steps then change a buffer in place, so the
 * order in which a caller applies them shapes the result. Nothing is kept between calls, and
 * samples are not clipped to -1..1 here.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/audio_clip.h"

namespace engine {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Sine starts at 0, square at 1, triangle and saw at -1. The triangle climbs to 1 at half a cycle
// and falls back: f = 0.25 gives 0, f = 0.75 gives 0.
float wave(Waveform w, double phase) { // phase in cycles
    const double f = phase - std::floor(phase);
    switch (w) {
    case Waveform::Sine:
        return static_cast<float>(std::sin(kTwoPi * f));
    case Waveform::Square:
        return f < 0.5 ? 1.0f : -1.0f;
    case Waveform::Triangle:
        return static_cast<float>(f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
    case Waveform::Saw:
        return static_cast<float>(2.0 * f - 1.0);
    }
    return 0.0f;
}

// At 0 Hz the phase stands still, so a NaN, infinite or negative pitch cannot spoil the running
// sum in sweep.
float safeHz(float hz) {
    return std::isfinite(hz) && hz > 0.0f ? hz : 0.0f;
}
} // namespace

std::size_t Synth::sampleCount(float seconds) {
    // Written as a negation so that NaN, which fails every comparison, also yields 0 samples.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) return 0;
    return static_cast<std::size_t>(
        std::lround(static_cast<double>(seconds) * AudioClip::kSampleRate));
}

Synth::Samples Synth::silence(float seconds) {
    return Samples(sampleCount(seconds), 0.0f);
}

Synth::Samples Synth::tone(float hz, float seconds, float amplitude, Waveform w) {
    return sweep(hz, hz, seconds, amplitude, w);
}

Synth::Samples Synth::chord(std::span<const float> hz, float seconds, float amplitude, Waveform w) {
    Samples out = silence(seconds);
    if (hz.empty()) return out;
    for (float f : hz) {
        const Samples note = tone(f, seconds, 1.0f, w);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] += note[i];
    }
    float peak = 0.0f;
    for (float s : out)
        peak = std::max(peak, std::fabs(s));
    // An all-zero sum is left alone, as there is no peak to divide by.
    if (peak > 0.0f) gain(out, amplitude / peak);
    return out;
}

Synth::Samples Synth::sweep(float fromHz, float toHz, float seconds, float amplitude, Waveform w) {
    Samples out = silence(seconds);
    const double f0 = safeHz(fromHz);
    const double f1 = safeHz(toHz);
    const double n = static_cast<double>(out.size());
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = amplitude * wave(w, phase);
        // Dividing by n - 1 makes the glide reach f1 at the last sample: over 5 samples from 100
        // to 200 Hz, i = 2 gives 150. A single sample would divide by zero, hence the n > 1 test.
        const double f = n > 1 ? f0 + (f1 - f0) * (static_cast<double>(i) / (n - 1)) : f0;
        // Summing the phase step by step keeps the wave continuous while the pitch changes.
        phase += f / AudioClip::kSampleRate;
    }
    return out;
}

Synth::Samples Synth::noise(float seconds, float amplitude, std::uint32_t seed) {
    Samples out = silence(seconds);
    // Xorshift never leaves state 0, so seed 0 gives the same burst as seed 1.
    std::uint32_t state = seed ? seed : 1u;
    for (float& s : out) {
        // xorshift32: cheap, and the same seed always gives the same burst
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        s = amplitude * (static_cast<float>(state) / 2147483647.5f - 1.0f);
    }
    return out;
}

void Synth::envelope(Samples& samples, const Envelope& env) {
    const double rate = AudioClip::kSampleRate;
    const double n = static_cast<double>(samples.size());
    const double a = std::max(0.0, static_cast<double>(env.attack)) * rate;
    const double d = std::max(0.0, static_cast<double>(env.decay)) * rate;
    // A release longer than the sound is cut to its length, so the fade then spans all of it.
    const double r = std::min(n, std::max(0.0, static_cast<double>(env.release)) * rate);
    const double releaseFrom = n - r;
    const double sustain = std::clamp(static_cast<double>(env.sustain), 0.0, 1.0);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i);
        // A zero attack or decay never enters its branch, which keeps the divisions valid. With
        // sustain 0.6, halfway through the decay gives 0.8.
        double level = sustain;
        if (t < a)
            level = t / a;
        else if (t < a + d)
            level = 1.0 - (1.0 - sustain) * ((t - a) / d);
        // The release scales whatever level was reached, even mid-attack. With n = 100 and r = 20,
        // sample 80 keeps its full level and sample 90 half.
        if (t >= releaseFrom && r > 0.0) level *= (n - t) / r;
        samples[i] = static_cast<float>(samples[i] * level);
    }
}

void Synth::gain(Samples& samples, float factor) {
    for (float& s : samples)
        s *= factor;
}

Synth::Samples Synth::concat(std::initializer_list<Samples> parts) {
    Samples out;
    for (const Samples& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

void Synth::mix(Samples& base, const Samples& other, float atSeconds, float factor) {
    // A negative start time counts as 0.
    const std::size_t at = sampleCount(atSeconds);
    if (base.size() < at + other.size()) base.resize(at + other.size(), 0.0f);
    for (std::size_t i = 0; i < other.size(); ++i)
        base[at + i] += other[i] * factor;
}

} // namespace engine
