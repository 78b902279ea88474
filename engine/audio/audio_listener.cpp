/*
 * Keeps three kinds of process-wide factor, the game's volume, the overall level and a level per
 * bus, and multiplies them into one gain. The setters share one guard, so each factor stays in
 * 0..1 and so does the product.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float g_volume = 1.0f;
float g_level = 1.0f;
float g_bus[2] = {1.0f, 1.0f};

void store(float& slot, float value) {
    // Comparisons with NaN are false, so clamping would not catch it.
    if (std::isnan(value)) return;
    slot = std::clamp(value, 0.0f, 1.0f);
}
float& bus(AudioBus b) {
    return g_bus[b == AudioBus::Music ? 1 : 0];
}
} // namespace

float AudioListener::volume() {
    return g_volume;
}

void AudioListener::setVolume(float volume) {
    store(g_volume, volume);
}

float AudioListener::level() {
    return g_level;
}

void AudioListener::setLevel(float level) {
    store(g_level, level);
}

float AudioListener::busLevel(AudioBus b) {
    return bus(b);
}

void AudioListener::setBusLevel(AudioBus b, float level) {
    store(bus(b), level);
}

float AudioListener::gainFor(AudioBus b) {
    return g_volume * g_level * bus(b);
}

} // namespace engine
