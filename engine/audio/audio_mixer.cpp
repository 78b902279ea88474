/*
 * Lists, sums and moves on the voices held by the live audio sources; a mixer keeps none of its
 * own. voices() takes a snapshot that mix() reads without changing any source, while advance()
 * calls render() and then moves the sources. A static list of live mixers decides which one
 * endFrame() lets drive playback.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"

namespace engine {

namespace {
std::vector<AudioMixer*>& mixers() {
    static std::vector<AudioMixer*> alive;
    return alive;
}
} // namespace

AudioMixer::AudioMixer() : engine_(Engine::currentOrNull()) {
    mixers().push_back(this);
    if (engine_) engine_->addHook(this);
}

AudioMixer::~AudioMixer() {
    auto& m = mixers();
    m.erase(std::remove(m.begin(), m.end(), this), m.end());
    // The engine is unhooked only while it is still the current one; otherwise engine_ is compared
    // but not used.
    if (engine_ && Engine::currentOrNull() == engine_) engine_->removeHook(this);
}

AudioMixer* AudioMixer::current() {
    return mixers().empty() ? nullptr : mixers().back();
}

std::vector<VoiceInfo> AudioMixer::voices() const {
    std::vector<VoiceInfo> out;
    for (const AudioSource* s : AudioSource::all()) {
        const float heard = AudioListener::gainFor(s->bus);
        auto add = [&](const Voice& v, bool loop, bool oneShot) {
            const float volume = s->volume() * v.volumeScale;
            out.push_back(
                {s, v.clip.get(), v.position, volume, volume * heard, s->pitch(), loop, oneShot});
        };
        if (const Voice* m = s->mainVoice()) add(*m, s->loop, false);
        for (const Voice& v : s->oneShots())
            add(v, false, true);
    }
    return out;
}

std::size_t AudioMixer::voiceCount() const {
    std::size_t n = 0;
    for (const AudioSource* s : AudioSource::all())
        n += (s->mainVoice() ? 1 : 0) + s->oneShots().size();
    return n;
}

void AudioMixer::mix(std::span<float> out, int sampleRate) const {
    if (sampleRate <= 0) return;
    const double dt = 1.0 / sampleRate;
    for (const VoiceInfo& v : voices()) {
        const double len = v.clip->length();
        // An empty clip has no length to wrap by: std::fmod by 0 gives NaN.
        if (len <= 0.0 || v.gain <= 0.0f) continue;
        double pos = v.position;
        const double step = dt * v.pitch;
        for (float& o : out) {
            if (pos >= len) {
                if (!v.loop) break;
                // Keeps the overshoot: 2.1 s into a 2 s loop carries on at 0.1 s.
                pos = std::fmod(pos, len);
            }
            o += v.clip->sampleAt(pos) * v.gain;
            pos += step;
        }
    }
    // Limited only once all voices are in: 0.8 + 0.7 - 0.6 comes to 0.9, where a limit after each
    // voice would give 0.4.
    for (float& o : out)
        o = std::clamp(o, -1.0f, 1.0f);
}

void AudioMixer::advance(double seconds) {
    if (!(seconds > 0.0)) return;
    // render() comes first so that a subclass calling mix() from it finds the voices at the start
    // of the span.
    render(seconds);
    // Copy: a source may go away while we walk (not today, but cheaply safe).
    const std::vector<AudioSource*> sources = AudioSource::all();
    for (AudioSource* s : sources)
        s->advance(seconds);
}

void AudioMixer::endFrame() {
    // Two mixers alive must not move playback twice.
    if (current() == this) advance(Time::unscaledDeltaTime());
}

} // namespace engine
