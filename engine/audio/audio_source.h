#pragma once
// A source of sound on an object: one main clip (play, stop, loop) and any
// number of one-shots layered over it. Playback runs in real time: the
// current AudioMixer moves every voice on by the unscaled frame time, so a
// paused game (time scale 0) still hears its sounds to the end.
//
// Disabling the source, or deactivating its object, silences it; playing a
// disabled source does nothing (logged once per source).

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/component.h"

namespace engine {

struct Voice {
    std::shared_ptr<const AudioClip> clip;
    double position = 0.0;    // seconds into the clip
    float volumeScale = 1.0f; // one-shots: their own scale; the main voice: 1
};

class AudioSource : public Component {
  public:
    AudioSource();
    explicit AudioSource(std::shared_ptr<const AudioClip> clip);
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // Giving the source another clip stops the main voice.
    void setClip(std::shared_ptr<const AudioClip> clip);
    bool loop = false;
    // Which of the player's volume settings it follows.
    AudioBus bus = AudioBus::Effects;
    // Plays the clip whenever the source is enabled on an active object.
    bool playOnAwake = false;
    // 0..1.
    float volume() const { return volume_; }
    void setVolume(float volume);
    // Playback rate (1 = as made, 2 = an octave up and twice as fast); at least 0.
    float pitch() const { return pitch_; }
    void setPitch(float pitch);

    // Starts the clip from its beginning (again, if it was playing).
    void play();
    // Silences the main clip and every one-shot.
    void stop();
    // The main clip is playing; one-shots do not count.
    bool isPlaying() const { return playing_; }
    // Seconds into the main clip.
    double time() const { return playing_ ? main_.position : 0.0; }
    // Plays `clip` once over whatever already plays, at volume × scale.
    void playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

    // What plays now, for the mixer.
    const Voice* mainVoice() const { return playing_ ? &main_ : nullptr; }
    const std::vector<Voice>& oneShots() const { return oneShots_; }
    // Every live source, in creation order.
    static const std::vector<AudioSource*>& all();

    void onEnable() override;
    void onDisable() override;

  private:
    friend class AudioMixer;
    bool canPlay(const char* what);
    // Moves the voices on; finished ones end.
    void advance(double seconds);

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool playing_ = false;
    Voice main_;
    std::vector<Voice> oneShots_;
    bool warnedDisabled_ = false;
    bool warnedNoClip_ = false;
    bool warnedNoMixer_ = false;
};

} // namespace engine
