/*
 * Plays named clips for one object, each through an AnimationState with its own time, weight,
 * layer and wrap mode. play() and crossFade() start a state and stop or fade out the others that
 * the play mode covers; queue() can make a clip wait for its layer. advance() then moves times and
 * weights, stops what has ended or faded out, and lastly starts queued clips whose layer is quiet.
 * The queue holds plain pointers to states owned by states_, so a state must leave the queue
 * before it is destroyed.
 */
#include "engine/animation/clip_player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

// Gives null when the reference no longer yields an object, so callers must check.
Transform* MixingTransform::transform() const {
    GameObject* go = object.get();
    return go ? &go->transform() : nullptr;
}

// The clip must not be null. Members are initialised in the order they are declared, so wrapMode
// has to be declared before clip_, whose initialiser moves the pointer away.
AnimationState::AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip)
    : wrapMode(clip->wrapMode()), name_(std::move(name)), clip_(std::move(clip)) {}

float AnimationState::normalizedTime() const {
    const float len = length();
    // With no length to divide by, a playing state reads as finished and a stopped one as at its
    // start.
    if (len <= 0.0f) return playing_ ? 1.0f : 0.0f;
    const float n = time / len;
    switch (wrapMode) {
    case WrapMode::Loop: {
        // floor rounds down for negative values too, so -0.25 gives 0.75.
        const float f = n - std::floor(n);
        return f;
    }
    case WrapMode::PingPong: {
        // One cycle is 2 long, forwards then back: 1.25 reads as 0.75, and -0.25 becomes 1.75 and
        // reads as 0.25.
        float f = std::fmod(n, 2.0f);
        if (f < 0.0f) f += 2.0f;
        return f > 1.0f ? 2.0f - f : f;
    }
    default:
        return std::clamp(n, 0.0f, 1.0f);
    }
}

// ---- clips ------------------------------------------------------------------------

void ClipPlayer::addClip(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) return;
    // Copied before the call, because the order in which arguments are evaluated is not fixed and
    // the clip may already have been moved from.
    std::string name = clip->name();
    addClip(std::move(clip), std::move(name));
}

void ClipPlayer::addClip(std::shared_ptr<const AnimationClip> clip, std::string name) {
    if (!clip) return;
    // A clip of an existing name replaces the state's contents in place. Pointers to the state
    // stay valid, but its progress, settings and mixing parts are lost, and its queued plays are
    // dropped.
    if (AnimationState* old = find(name)) {
        std::erase(queue_, old);
        *old = AnimationState(name, std::move(clip));
    } else {
        states_.push_back(std::make_unique<AnimationState>(name, std::move(clip)));
    }
    if (defaultClip_.empty()) defaultClip_ = std::move(name);
}

void ClipPlayer::removeClip(std::string_view name) {
    AnimationState* s = find(name);
    if (!s) return;
    // The queue entries must go before the state they point to is destroyed below.
    std::erase(queue_, s);
    if (defaultClip_ == name) defaultClip_.clear();
    std::erase_if(states_, [&](const std::unique_ptr<AnimationState>& p) { return p.get() == s; });
}

bool ClipPlayer::hasClip(std::string_view name) const {
    return find(name) != nullptr;
}

std::shared_ptr<const AnimationClip> ClipPlayer::clip() const {
    const AnimationState* s = find(defaultClip_);
    return s ? s->clip() : nullptr;
}

// Null clears the default and nothing else: clips stay and go on playing.
void ClipPlayer::setClip(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) {
        defaultClip_.clear();
        return;
    }
    if (!find(clip->name())) addClip(clip);
    defaultClip_ = clip->name();
}

AnimationState* ClipPlayer::find(std::string_view name) const {
    for (const auto& s : states_)
        if (s->name() == name) return s.get();
    return nullptr;
}

// Like find(), but logs an unknown name; use find() where a missing clip is no mistake.
AnimationState* ClipPlayer::known(std::string_view name) const {
    AnimationState* s = find(name);
    if (!s && warned_.first("clip", name))
        Log::line("clip player on \"", gameObject().name(), "\": no clip \"", name, "\"; ignored");
    return s;
}

AnimationState* ClipPlayer::state(std::string_view name) {
    return known(name);
}

const AnimationState* ClipPlayer::state(std::string_view name) const {
    return known(name);
}

// ---- playing ----------------------------------------------------------------------

void ClipPlayer::startState(AnimationState& s) {
    // A state that is already playing keeps its time, so calling play() every frame does not
    // rewind it.
    if (!s.playing_) s.time = 0.0f;
    s.playing_ = true;
}

// Clears the fade as well as the time, so nothing of an old fade carries into the next start.
void ClipPlayer::stopState(AnimationState& s) {
    s.playing_ = false;
    s.time = 0.0f;
    s.weight_ = 0.0f;
    s.targetWeight_ = 0.0f;
    s.fadeRate_ = 0.0f;
}

void ClipPlayer::stopOthers(const AnimationState& keep, PlayMode mode) {
    for (const auto& s : states_)
        if (s.get() != &keep && s->playing_ &&
            (mode == PlayMode::StopAll || s->layer == keep.layer))
            stopState(*s);
}

bool ClipPlayer::play() {
    if (defaultClip_.empty()) {
        if (warned_.first("clip", ""))
            Log::line("clip player on \"", gameObject().name(), "\" has no default clip to play");
        return false;
    }
    return play(defaultClip_);
}

// The name is looked up first, so an unknown one stops nothing. The state takes full weight at
// once and any fade on it is cancelled.
bool ClipPlayer::play(std::string_view name, PlayMode mode) {
    AnimationState* s = known(name);
    if (!s) return false;
    stopOthers(*s, mode);
    startState(*s);
    s->weight_ = 1.0f;
    s->targetWeight_ = 1.0f;
    s->fadeRate_ = 0.0f;
    return true;
}

void ClipPlayer::crossFade(std::string_view name, float fadeLength, PlayMode mode) {
    AnimationState* s = known(name);
    if (!s) return;
    // Zero, negative and NaN lengths all become a plain play(), which also keeps the division
    // below from dividing by zero.
    if (!(fadeLength > 0.0f)) {
        play(name, mode);
        return;
    }
    // Weight per second for a full trip between 0 and 1: a 0.25 s fade gives 4, so a 0.05 s step
    // moves the weight by 0.2. A state at weight 0.5 needs just half the time.
    const float rate = 1.0f / fadeLength;
    // A state still fading out keeps its present weight and turns back from there, without a jump.
    if (!s->playing_) s->weight_ = 0.0f;
    startState(*s);
    s->targetWeight_ = 1.0f;
    s->fadeRate_ = s->weight_ < 1.0f ? rate : 0.0f;
    for (const auto& o : states_)
        if (o.get() != s && o->playing_ && (mode == PlayMode::StopAll || o->layer == s->layer)) {
            // The others play on while they fade; advance() stops them when they reach 0.
            o->targetWeight_ = 0.0f;
            o->fadeRate_ = rate;
        }
}

bool ClipPlayer::layerBusy(int layer, const AnimationState* except) const {
    for (const auto& s : states_)
        if (s.get() != except && s->playing_ && s->layer == layer) return true;
    return false;
}

void ClipPlayer::queue(std::string_view name, QueueMode mode) {
    AnimationState* s = known(name);
    if (!s) return;
    // Playing now means from the start. stopState() is needed for that, since play() alone would
    // let a playing state carry on from its current time.
    if (mode == QueueMode::PlayNow) {
        std::erase(queue_, s);
        stopOthers(*s, PlayMode::StopSameLayer);
        stopState(*s);
        play(name);
        return;
    }
    if (!layerBusy(s->layer, nullptr)) {
        play(name);
        return;
    }
    // The same clip may wait several times, once for each call. A looping clip does not end by
    // itself, so clips queued behind it wait until it is stopped or faded out.
    queue_.push_back(s);
}

// Queued clips start, in the order queued, once their layer has gone quiet.
void ClipPlayer::startQueued() {
    for (std::size_t i = 0; i < queue_.size();) {
        AnimationState* s = queue_[i];
        if (layerBusy(s->layer, nullptr)) {
            ++i;
            continue;
        }
        // The index stays put because the next entry moves into this place. Starting a clip makes
        // its layer busy: with A and B queued on quiet layer 0 and C on quiet layer 1, A and C
        // start and B waits.
        queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(i));
        play(s->name());
    }
}

void ClipPlayer::stop() {
    // Without this, the next advance() would find the layers quiet and start the waiting clips.
    queue_.clear();
    for (const auto& s : states_)
        stopState(*s);
}

void ClipPlayer::stop(std::string_view name) {
    AnimationState* s = known(name);
    if (!s) return;
    std::erase(queue_, s);
    stopState(*s);
}

bool ClipPlayer::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(),
                       [](const std::unique_ptr<AnimationState>& s) { return s->playing_; });
}

bool ClipPlayer::isPlaying(std::string_view name) const {
    const AnimationState* s = known(name);
    return s && s->playing_;
}

void ClipPlayer::addMixingTransform(std::string_view name, Transform& part, bool recursive) {
    AnimationState* s = known(name);
    if (!s) return;
    GameObject& go = part.gameObject();
    // Adding the same object again changes its recursive flag and makes no second entry.
    for (MixingTransform& m : s->mixing_)
        if (m.object.get() == &go) {
            m.recursive = recursive;
            return;
        }
    s->mixing_.push_back({Ref<GameObject>(go), recursive});
}

// ---- time ---------------------------------------------------------------------------

void ClipPlayer::advance(float seconds) {
    for (const auto& ptr : states_) {
        AnimationState& s = *ptr;
        if (!s.playing_) continue;
        s.time += seconds * s.speed;
        const float len = s.length();
        switch (s.wrapMode) {
        case WrapMode::Default:
        case WrapMode::Once:
            // Running forwards ends at the clip's length, running backwards at 0. The state is
            // stopped and its fade skipped.
            if ((s.speed >= 0.0f && s.time >= len) || (s.speed < 0.0f && s.time <= 0.0f)) {
                stopState(s);
                continue;
            }
            break;
        case WrapMode::Loop:
            // fmod by zero would give NaN. For a 2 s clip, 2.5 wraps to 0.5, and -0.5 stays
            // negative in fmod and becomes 1.5.
            if (len > 0.0f) {
                s.time = std::fmod(s.time, len);
                if (s.time < 0.0f) s.time += len;
            }
            break;
        case WrapMode::PingPong:
            if (len > 0.0f) {
                // Wraps over the trip there and back: for a 2 s clip, 5 s becomes 1 s, while 3 s
                // stays and reads as halfway on the way back.
                s.time = std::fmod(s.time, 2.0f * len);
                if (s.time < 0.0f) s.time += 2.0f * len;
            }
            break;
        case WrapMode::ClampForever:
            // Holds the end pose and stays playing, so the layer still counts as busy for queued
            // clips.
            s.time = std::clamp(s.time, 0.0f, len);
            break;
        }
        if (s.fadeRate_ > 0.0f) {
            // Fades run on the seconds passed in, not scaled by the clip's speed. Clamping to the
            // target makes the equality test below exact.
            const float step = s.fadeRate_ * seconds;
            if (s.weight_ < s.targetWeight_)
                s.weight_ = std::min(s.weight_ + step, s.targetWeight_);
            else
                s.weight_ = std::max(s.weight_ - step, s.targetWeight_);
            if (s.weight_ == s.targetWeight_) {
                s.fadeRate_ = 0.0f;
                if (s.targetWeight_ <= 0.0f) stopState(s);
            }
        }
    }
    // Runs after the loop so that a clip ending in this step frees its layer for the next one
    // right away. The new clip stands at 0 until the following advance.
    startQueued();
}

void ClipPlayer::start() {
    // Something already playing by now is left alone and not replaced by the default clip.
    if (playAutomatically && !defaultClip_.empty() && !isPlaying()) play(defaultClip_);
}

void ClipPlayer::lateUpdate() {
    advance(Time::deltaTime());
}

} // namespace engine
