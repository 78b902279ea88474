#pragma once
// Mixers play the voices of every AudioSource. The base class does the
// book-keeping every mixer shares: it lists the playing voices, sums them
// into a buffer, and moves playback on. At the end of each frame the current
// mixer (the newest one alive) advances by that frame's unscaled time,
// first letting the subclass render() the samples of that span: a device
// mixer queues them to its audio device, the headless one does nothing.
//
// Make a mixer after the Engine and let it go first: it hooks into the
// engine that is current when it is made. Without any mixer, nothing moves
// and sounds never end.

#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"

namespace engine {

class AudioSource;

struct VoiceInfo {
    const AudioSource* source = nullptr;
    const AudioClip* clip = nullptr;
    double position = 0.0; // seconds into the clip
    float volume = 1.0f;   // source volume × one-shot scale
    float gain = 1.0f;     // volume × the listener's gain for the source's bus: what is heard
    float pitch = 1.0f;
    bool loop = false;
    bool oneShot = false;
};

class AudioMixer : public FrameHook {
  public:
    AudioMixer();
    ~AudioMixer() override;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // The newest mixer alive, or null.
    static AudioMixer* current();

    // Every playing voice, source by source in creation order, the main
    // voice before the one-shots.
    std::vector<VoiceInfo> voices() const;
    std::size_t voiceCount() const;
    // Adds every voice, from where it is now, into `out` at its gain,
    // resampled to `sampleRate`; the result is clamped to -1..1. Positions
    // do not move.
    void mix(std::span<float> out, int sampleRate = AudioClip::kSampleRate) const;
    // render(seconds), then moves every voice on; clips that have played out end.
    void advance(double seconds);

    void endFrame() override;
    // Whether what it mixes reaches a listener (a sound device). Music that
    // takes work to make is made only for an audible mixer.
    virtual bool audible() const { return false; }

  protected:
    // The span of real time about to pass, before the voices move.
    virtual void render(double seconds) = 0;

  private:
    Engine* engine_ = nullptr;
};

// For tests, tools and the headless game: time passes, nothing is heard.
class HeadlessMixer final : public AudioMixer {
  protected:
    void render(double) override {}
};

} // namespace engine
