#pragma once
// The SDL audio device and the mixer that feeds it. The game's sounds are
// mixed on the main thread at the end of each frame, for the time that frame
// took, and queued to the device: no game state is touched from the audio
// thread, and playback positions stay where the engine says they are.

#include "engine/audio/audio_mixer.h"

#include <cstdint>
#include <vector>

namespace app {

class AudioDevice {
  public:
    // Opens the default device; when there is none the game runs silent and
    // says so in one line.
    void open();
    ~AudioDevice();
    bool isOpen() const { return device_ != 0; }
    double queuedSeconds() const;
    void queue(const std::vector<float>& mono);

  private:
    std::uint32_t device_ = 0;
};

class DeviceMixer final : public engine::AudioMixer {
  public:
    explicit DeviceMixer(AudioDevice& device) : device_(device) {}
    bool audible() const override { return device_.isOpen(); }

  protected:
    void render(double seconds) override;

  private:
    AudioDevice& device_;
    double owed_ = 0.0; // fractions of a sample carried between frames
    std::vector<float> buffer_;
};

} // namespace app
