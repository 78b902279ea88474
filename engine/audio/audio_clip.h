#pragma once
// A sound: mono PCM at 44.1 kHz, kept as floats in -1..1. Clips are made in
// code (see synth.h) and shared, read-only, by the sources that play them.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
  public:
    static constexpr int kSampleRate = 44100;

    // Samples are clamped to -1..1; a sample that is not a number becomes 0.
    AudioClip(std::string name, std::vector<float> samples);
    // From 16-bit PCM.
    AudioClip(std::string name, std::span<const std::int16_t> pcm);

    static std::shared_ptr<const AudioClip> create(std::string name, std::vector<float> samples) {
        return std::make_shared<const AudioClip>(std::move(name), std::move(samples));
    }

    const std::string& name() const { return name_; }
    int sampleRate() const { return kSampleRate; }
    int channels() const { return 1; }
    std::size_t sampleCount() const { return samples_.size(); }
    // Seconds.
    double length() const { return static_cast<double>(samples_.size()) / kSampleRate; }
    std::span<const float> samples() const { return samples_; }
    // Linear between samples; 0 outside the clip.
    float sampleAt(double seconds) const;
    std::vector<std::int16_t> toPcm16() const;

  private:
    std::string name_;
    std::vector<float> samples_;
};

} // namespace engine
