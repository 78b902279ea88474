/*
 * Holds mono samples clamped to -1..1 on the way in, so interpolation and the trip back to 16 bits
 * need no range checks of their own.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : name_(std::move(name)), samples_(std::move(samples)) {
    for (float& s : samples_)
        s = std::isnan(s) ? 0.0f : std::clamp(s, -1.0f, 1.0f);
}

AudioClip::AudioClip(std::string name, std::span<const std::int16_t> pcm) : name_(std::move(name)) {
    samples_.reserve(pcm.size());
    // -32768 / 32767 falls just below -1, so only the lower side needs a limit.
    for (std::int16_t v : pcm)
        samples_.push_back(std::max(static_cast<float>(v) / 32767.0f, -1.0f));
}

float AudioClip::sampleAt(double seconds) const {
    const double pos = seconds * kSampleRate;
    // Written as a negation so that NaN returns 0 too.
    if (!(pos >= 0.0) || samples_.empty()) return 0.0f;
    const auto i = static_cast<std::size_t>(pos);
    if (i >= samples_.size()) return 0.0f;
    const float a = samples_[i];
    // After the last sample the blend runs towards 0.
    const float b = i + 1 < samples_.size() ? samples_[i + 1] : 0.0f;
    const auto f = static_cast<float>(pos - static_cast<double>(i));
    return a + (b - a) * f;
}

std::vector<std::int16_t> AudioClip::toPcm16() const {
    std::vector<std::int16_t> out;
    out.reserve(samples_.size());
    for (float s : samples_)
        out.push_back(static_cast<std::int16_t>(std::lround(s * 32767.0f)));
    return out;
}

} // namespace engine
