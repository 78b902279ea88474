/*
 * Starts, stops and times the voices of one source, and keeps a static registry of all live
 * sources for the mixer to walk. play() and playOneShot() only set up voices at position 0;
 * advance(), called by the mixer, moves them and drops the finished ones. While playing_ is true,
 * main_ holds a clip, which advance() and the mixer rely on.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

namespace {
std::vector<AudioSource*>& registry() {
    static std::vector<AudioSource*> sources;
    return sources;
}

// Frame times are sums of floats: a voice within this of its end has ended.
constexpr double kEndSlack = 1e-6;
} // namespace

AudioSource::AudioSource() {
    registry().push_back(this);
}

AudioSource::AudioSource(std::shared_ptr<const AudioClip> clip) : AudioSource() {
    clip_ = std::move(clip);
}

AudioSource::~AudioSource() {
    auto& r = registry();
    // std::remove keeps the others in order, so the registry stays in creation order.
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<AudioSource*>& AudioSource::all() {
    return registry();
}

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    // One-shots play on. Setting the same clip again leaves the main voice running.
    if (clip != clip_) playing_ = false;
    clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
    if (std::isnan(volume)) return;
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::setPitch(float pitch) {
    if (std::isnan(pitch)) return;
    pitch_ = std::max(pitch, 0.0f);
}

bool AudioSource::canPlay(const char* what) {
    if (!isActiveAndEnabled()) {
        if (!warnedDisabled_)
            Log::line("audio source on \"", gameObject().name(), "\" is disabled; ", what,
                      " not played");
        warnedDisabled_ = true;
        return false;
    }
    // A missing mixer only logs a warning; the sound still starts, and waits at its position until
    // a mixer moves it.
    if (!AudioMixer::current() && !warnedNoMixer_) {
        Log::line("audio source on \"", gameObject().name(),
                  "\": no audio mixer is running, so its sounds will not advance");
        warnedNoMixer_ = true;
    }
    return true;
}

void AudioSource::play() {
    if (!clip_) {
        if (!warnedNoClip_)
            Log::line("audio source on \"", gameObject().name(), "\" has no clip to play");
        warnedNoClip_ = true;
        return;
    }
    if (!canPlay(clip_->name().c_str())) return;
    // The voice shares ownership of the clip, so it does not depend on clip_ staying the same.
    main_ = Voice{clip_, 0.0, 1.0f};
    playing_ = true;
}

void AudioSource::stop() {
    playing_ = false;
    main_ = Voice{};
    oneShots_.clear();
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip) {
        if (!warnedNoClip_)
            Log::line("audio source on \"", gameObject().name(), "\": one-shot without a clip");
        // This flag is shared with play(), so a source logs a missing clip once, whichever call
        // meets it first.
        warnedNoClip_ = true;
        return;
    }
    if (!canPlay(clip->name().c_str())) return;
    // std::max would return the NaN here; as 0 the one-shot runs its length unheard.
    if (std::isnan(volumeScale)) volumeScale = 0.0f;
    oneShots_.push_back(Voice{std::move(clip), 0.0, std::max(volumeScale, 0.0f)});
}

void AudioSource::advance(double seconds) {
    // At pitch 2, half a second of real time moves a voice 1 s into its clip; at pitch 0 it stays
    // put and does not end by itself.
    const double step = seconds * pitch_;
    if (playing_) {
        const double len = main_.clip->length();
        main_.position += step;
        // A looping clip of length 0 cannot wrap, so it falls through to the end check and stops.
        if (loop && len > 0.0) {
            main_.position = std::fmod(main_.position, len);
        } else if (main_.position + kEndSlack >= len) {
            playing_ = false;
            main_ = Voice{};
        }
    }
    for (Voice& v : oneShots_)
        v.position += step;
    std::erase_if(oneShots_,
                  [](const Voice& v) { return v.position + kEndSlack >= v.clip->length(); });
}

void AudioSource::onEnable() {
    if (playOnAwake && clip_) play();
}

void AudioSource::onDisable() {
    stop();
}

} // namespace engine
