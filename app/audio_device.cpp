#include "app/audio_device.h"

#include "engine/core/log.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace app {

namespace {

// Some sound libraries print pages of diagnostics to stderr when there is no
// sound card; the game says it in one line of its own instead.
class QuietStderr {
  public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(2);
        int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, 2);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
        }
    }

  private:
    int saved_ = -1;
};

} // namespace

void AudioDevice::open() {
    std::string error;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
        } else {
            SDL_AudioSpec want{}, have{};
            want.freq = engine::AudioClip::kSampleRate;
            want.format = AUDIO_F32SYS;
            want.channels = 1; // the clips are mono; SDL spreads them over the speakers
            want.samples = 512;
            want.callback = nullptr; // queued from the main thread
            // No changes allowed: SDL converts to whatever the card wants.
            device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (device_ == 0) error = SDL_GetError();
        }
    }
    if (device_ == 0) {
        engine::Log::line("audio: no audio device (", error, "), the game runs silent");
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
}

double AudioDevice::queuedSeconds() const {
    if (!device_) return 0.0;
    return double(SDL_GetQueuedAudioSize(device_)) / sizeof(float) / engine::AudioClip::kSampleRate;
}

void AudioDevice::queue(const std::vector<float>& mono) {
    if (!device_ || mono.empty()) return;
    SDL_QueueAudio(device_, mono.data(), static_cast<std::uint32_t>(mono.size() * sizeof(float)));
}

void DeviceMixer::render(double seconds) {
    if (!device_.isOpen()) return;
    const double rate = engine::AudioClip::kSampleRate;
    owed_ += seconds * rate;
    const auto n = static_cast<std::size_t>(owed_);
    owed_ -= static_cast<double>(n);
    if (n == 0) return;
    const double queued = device_.queuedSeconds();
    // A run faster than real time (fixed steps) would pile sound up without
    // end: past a quarter of a second ahead, this span is not heard.
    if (queued > 0.25) return;
    buffer_.assign(n, 0.0f);
    // After a stall the device has run dry: a little silence in front keeps
    // the next frames from stuttering.
    if (queued < 0.01) buffer_.insert(buffer_.begin(), std::size_t(0.04 * rate), 0.0f);
    const std::size_t lead = buffer_.size() - n;
    mix(std::span<float>(buffer_).subspan(lead), engine::AudioClip::kSampleRate);
    device_.queue(buffer_);
}

} // namespace app
