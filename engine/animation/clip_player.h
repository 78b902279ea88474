#pragma once
// The clip player: named clips played, cross-faded, queued and layered on one
// model, each with its own playback state (time, speed, layer, wrap mode,
// blend weight) that a renderer reads to pose the model.
//
// Clips advance in lateUpdate by Time::deltaTime, like the Animator. Within
// a layer a clip played or faded in replaces the others; higher layers are
// drawn over lower ones, and a clip with mixing transforms only moves those
// parts of the model.
//
// Unknown clip names are ignored with one log line per name for each player.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/name_warnings.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;

enum class PlayMode { StopSameLayer, StopAll };
enum class QueueMode {
    CompleteOthers, // starts once nothing else plays on its layer
    PlayNow         // starts at once, from the beginning
};

struct MixingTransform {
    Ref<GameObject> object; // null once that object is gone
    bool recursive = true;  // its children too
    Transform* transform() const;
};

class AnimationState {
  public:
    AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip);

    const std::string& name() const { return name_; }
    const std::shared_ptr<const AnimationClip>& clip() const { return clip_; }
    float length() const { return clip_->length(); }

    float speed = 1.0f;
    int layer = 0;
    float time = 0.0f; // seconds; rewinding is setting it to 0
    WrapMode wrapMode;

    // Where in the clip the pose is, 0..1 (PingPong folds back).
    float normalizedTime() const;
    // 0..1; changes while fading.
    float weight() const { return weight_; }
    bool isPlaying() const { return playing_; }
    const std::vector<MixingTransform>& mixingTransforms() const { return mixing_; }

  private:
    friend class ClipPlayer;
    std::string name_;
    std::shared_ptr<const AnimationClip> clip_;
    bool playing_ = false;
    float weight_ = 0.0f;
    float targetWeight_ = 0.0f;
    float fadeRate_ = 0.0f; // weight per second; 0 when not fading
    std::vector<MixingTransform> mixing_;
};

class ClipPlayer : public Component {
  public:
    static constexpr float kDefaultFadeLength = 0.3f;

    // Plays the default clip before the first frame.
    bool playAutomatically = true;

    // Under the clip's own name, or another; an existing name gets the new
    // clip and a fresh state. The first clip added becomes the default clip.
    void addClip(std::shared_ptr<const AnimationClip> clip);
    void addClip(std::shared_ptr<const AnimationClip> clip, std::string name);
    void removeClip(std::string_view name);
    bool hasClip(std::string_view name) const;
    std::size_t clipCount() const { return states_.size(); }
    // The default clip (null when there is none); setClip adds it if needed.
    std::shared_ptr<const AnimationClip> clip() const;
    void setClip(std::shared_ptr<const AnimationClip> clip);

    // Plays the default clip. False when there is none.
    bool play();
    // Plays at full weight and stops the others of its layer (or all). A clip
    // that is already playing carries on rather than starting over.
    bool play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
    // Fades the clip in, and the others of its layer (or all) out, over
    // `fadeLength` seconds; the ones faded out stop. A clip already playing
    // carries on from where it is, so calling this every frame is fine.
    void crossFade(std::string_view name, float fadeLength = kDefaultFadeLength,
                   PlayMode mode = PlayMode::StopSameLayer);
    void queue(std::string_view name, QueueMode mode = QueueMode::CompleteOthers);
    // Stops and rewinds every clip (and forgets the queue), or one clip.
    void stop();
    void stop(std::string_view name);
    bool isPlaying() const;
    bool isPlaying(std::string_view name) const;

    // The clip's state, or null (logged once) for an unknown name.
    AnimationState* state(std::string_view name);
    const AnimationState* state(std::string_view name) const;
    AnimationState* operator[](std::string_view name) { return state(name); }
    const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }

    // Limits the clip to `part` (and, recursively, its children).
    void addMixingTransform(std::string_view name, Transform& part, bool recursive = true);

    // Moves every playing clip on; lateUpdate calls it with the frame time.
    void advance(float seconds);

    void start() override;
    void lateUpdate() override;

  private:
    AnimationState* find(std::string_view name) const;
    AnimationState* known(std::string_view name) const; // find, or log once
    void startState(AnimationState& s);
    void stopState(AnimationState& s);
    void stopOthers(const AnimationState& keep, PlayMode mode);
    bool layerBusy(int layer, const AnimationState* except) const;
    void startQueued();

    std::vector<std::unique_ptr<AnimationState>> states_;
    std::string defaultClip_;
    std::vector<AnimationState*> queue_;
    mutable NameWarnings warned_;
};

} // namespace engine
