#pragma once
// Plays the sound of the parent object's audio source when the player's
// mount runs into this object, unless that sound is still playing. One
// source on a parent serves a whole fence of rails.

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

class PlaySoundOnHit : public engine::Component {
  public:
    engine::Ref<engine::AudioSource>
        ParentAudioSource; // taken from the parent before the first frame

    void start() override;
    void onCollisionEnter(const engine::Collision& collision) override;
};
