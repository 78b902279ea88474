#pragma once
// The music: one music box for the whole run (it outlives scene loads), the
// menu tune in the menus and the race tune in the races. Tunes are rendered
// through the General MIDI soundfont in the background when the sound can be
// heard (a sound device is open); headless runs and tests render nothing. It
// plays through an ordinary AudioSource, so the listener's master volume
// (the main menu's sound button) mutes it with every other sound.

#include <array>
#include <future>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/soundfont.h"
#include "engine/core/engine.h"

class MusicBox : public engine::Component {
  public:
    enum class Tune { Menu, Race, None };
    static constexpr float kDefaultVolume = 0.6f;

    // The music box of the run (made on first use), switched to `tune`.
    static MusicBox& play(Tune tune);
    static MusicBox* current();

    // The music's volume from the preference store, 0..1.
    static float volume();
    static void setVolume(float volume);

    Tune tune() const { return tune_; }
    // The tune's clip, once rendered (or provided).
    std::shared_ptr<const engine::AudioClip> clip(Tune tune) const;
    // Uses `clip` for the tune instead of rendering it (tests, tools).
    void provide(Tune tune, std::shared_ptr<const engine::AudioClip> clip);

    void awake() override;
    void update() override;
    void onDestroy() override;

  private:
    void startRendering();
    void apply();

    Tune tune_ = Tune::None;
    bool renderingStarted_ = false;
    std::array<std::shared_ptr<const engine::AudioClip>, 2> clips_;
    std::array<std::future<engine::RenderedSong>, 2> pending_;
};
