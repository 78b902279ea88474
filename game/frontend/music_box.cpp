/*
 * Keeps a single music source playing the tune asked for, at the stored volume, across scene
 * loads. play picks the tune, background rendering or provide fills the clips, and apply brings
 * the AudioSource in line with both. Since update calls apply each frame, a tune requested before
 * its clip exists starts by itself once the clip arrives.
 */
#include "game/frontend/music_box.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/services/preferences.h"
#include "game/content/music.h"
#include "game/frontend/prefs_keys.h"

using namespace engine;

namespace {
Ref<MusicBox> box;

// None shares slot 0 with Menu, so clip and provide turn None away before indexing.
std::size_t slot(MusicBox::Tune t) {
    return t == MusicBox::Tune::Race ? 1 : 0;
}
} // namespace

MusicBox* MusicBox::current() {
    return box.get();
}

MusicBox& MusicBox::play(Tune tune) {
    MusicBox* b = box.get();
    if (!b) {
        GameObject& g = createObject("Music");
        dontDestroyOnLoad(g);
        g.addComponent<AudioSource>().loop = true;
        b = &g.addComponent<MusicBox>();
    }
    // The old tune stops at once, even if the new one has no clip yet; asking for the tune already
    // playing does not restart it.
    if (b->tune_ != tune) {
        b->tune_ = tune;
        if (auto* s = b->getComponent<AudioSource>()) s->stop();
    }
    b->apply();
    return *b;
}

// The key test tells a stored 0, which is silence, from no setting at all, which gives the
// default. NaN is caught separately because clamp would let it through.
float MusicBox::volume() {
    if (!Prefs::store().hasKey(prefs::settingsMusicVolume)) return kDefaultVolume;
    const float v = Prefs::getFloat(prefs::settingsMusicVolume);
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : kDefaultVolume;
}

void MusicBox::setVolume(float v) {
    if (!std::isfinite(v)) return;
    Prefs::setFloat(prefs::settingsMusicVolume, std::clamp(v, 0.0f, 1.0f));
    if (MusicBox* b = box.get()) b->apply();
}

std::shared_ptr<const AudioClip> MusicBox::clip(Tune t) const {
    return t == Tune::None ? nullptr : clips_[slot(t)];
}

void MusicBox::provide(Tune t, std::shared_ptr<const AudioClip> c) {
    if (t == Tune::None) return;
    clips_[slot(t)] = std::move(c);
    apply();
}

void MusicBox::awake() {
    if (box && box.get() != this) {
        destroy(gameObject());
        return;
    }
    box = Ref<MusicBox>(this);
}

// A duplicate that awake turned away must not clear the reference to the box still in use.
void MusicBox::onDestroy() {
    if (box.get() == this) box.reset();
}

void MusicBox::startRendering() {
    // Set before the soundfont search, so that a missing soundfont is looked for and logged once,
    // not on each frame.
    renderingStarted_ = true;
    const auto bank = Soundfont::findGeneralMidi();
    if (bank.empty()) {
        Log::line("music: no General MIDI soundfont (Debian's fluid-soundfont-gm); playing "
                  "without music");
        return;
    }
    // The tune heard first is rendered first.
    const std::size_t first = slot(tune_);
    // With Race selected this goes 1, 0; with Menu or None, 0, 1. A slot filled through provide is
    // not rendered.
    for (std::size_t i : {first, 1 - first})
        if (!clips_[i])
            pending_[i] =
                Soundfont::renderLater(bank, i == 0 ? content::menuTune() : content::raceTune());
}

void MusicBox::update() {
    // Rendering waits for a mixer that is heard: nothing to do headless.
    if (!renderingStarted_) {
        const AudioMixer* mixer = AudioMixer::current();
        if (mixer && mixer->audible()) startRendering();
    }
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        // The zero wait polls without holding up the frame. get() leaves the future invalid, so a
        // finished song is taken once.
        if (!pending_[i].valid() ||
            pending_[i].wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            continue;
        RenderedSong r = pending_[i].get();
        if (r.clip) {
            clips_[i] = r.clip;
            Log::line("music: ", r.clip->name(), " ready, a ", r.clip->length(), " s loop");
        } else
            Log::line("music: ", r.error, "; playing without music");
    }
    apply();
}

// Safe to repeat each frame: the clip is set when it differs and play is called when nothing is
// playing, so a running tune goes on undisturbed.
void MusicBox::apply() {
    auto* source = getComponent<AudioSource>();
    if (!source) return;
    source->bus = AudioBus::Music;
    source->setVolume(volume());
    const auto wanted = clip(tune_);
    if (!wanted) {
        if (source->isPlaying()) source->stop();
        return;
    }
    if (source->clip() != wanted) source->setClip(wanted);
    source->loop = true;
    if (!source->isPlaying()) source->play();
}
