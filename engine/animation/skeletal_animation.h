#pragma once
// Poses a skeleton from a weighted mix of its clips every frame and hands
// the result to skinned mesh renderers (their bone palette) and to attached
// objects (placed on a bone, as a rider sits on a saddle).
//
// Which clips mix, and how far each has played, is up to whoever drives the
// component (a gait follows the speed and the animator's state): looping
// clips advance on their own by Time::deltaTime unless `autoAdvance` is off,
// one-shots hold where they were put. Evaluates in lateUpdate; clips with no
// weight cost nothing.
//
// Far from the main camera a pose moves less than a pixel from one frame to
// the next, so lateUpdate poses a skeleton less often the farther off it is:
// every frame within kEveryFrame metres, every second frame up to twice that,
// every fourth beyond, and not at all past the camera's far plane, where
// nothing draws it. Clips keep their time all the same, so a skeleton coming
// nearer picks up where it would have been. Without a main camera every
// skeleton is posed every frame.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/skeletal_clip.h"
#include "engine/animation/skeleton.h"
#include "engine/core/component.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace engine {

class SkeletalAnimation : public Component {
  public:
    SkeletalAnimation();
    explicit SkeletalAnimation(std::shared_ptr<const Skeleton> skeleton);

    void setSkeleton(std::shared_ptr<const Skeleton> skeleton);
    const std::shared_ptr<const Skeleton>& skeleton() const { return skeleton_; }

    // Clips by name; adding a name again replaces that clip.
    void addClip(std::shared_ptr<const SkeletalClip> clip);
    bool hasClip(std::string_view name) const;
    const SkeletalClip* clip(std::string_view name) const;

    // Relative weights; the pose mixes every clip with weight above zero
    // (their sum need not be 1). With none the skeleton rests in its bind pose.
    void setWeight(std::string_view clip, float weight);
    float weight(std::string_view clip) const;
    void clearWeights();
    // Where a clip is, 0..1 of its length.
    void setNormalizedTime(std::string_view clip, float t);
    float normalizedTime(std::string_view clip) const;
    bool autoAdvance = true;
    float speed = 1.0f;

    // Renderers whose palette follows this skeleton.
    void addTarget(SkinnedMeshRenderer& renderer);
    // Keeps `object` on `bone` with a fixed offset in the bone's space. An
    // unknown bone is ignored with a log line.
    void attach(std::string_view bone, GameObject& object, const Mat4& offset = Mat4(1.0f));

    // Poses now, from the current weights and times.
    void evaluate();
    const Pose& pose() const { return pose_; }
    // Model-space matrix of each bone (the skeleton's object space).
    const std::vector<Mat4>& boneMatrices() const { return model_; }

    static constexpr float kEveryFrame = 40.0f;

    void lateUpdate() override;

  private:
    bool restsThisFrame() const;

    struct Entry {
        std::shared_ptr<const SkeletalClip> clip;
        float weight = 0.0f;
        float time = 0.0f; // normalised
    };
    struct Attachment {
        int bone;
        Ref<GameObject> object;
        Mat4 offset;
    };
    Entry* entry(std::string_view name);
    const Entry* entry(std::string_view name) const;

    std::shared_ptr<const Skeleton> skeleton_;
    std::vector<Entry> clips_;
    std::vector<Ref<SkinnedMeshRenderer>> targets_;
    std::vector<Attachment> attachments_;
    Pose pose_, scratch_;
    std::vector<Mat4> model_, palette_;
    bool posed_ = false;        // evaluated at least once
    std::uint32_t stagger_ = 0; // spreads the skeletons that rest over the frames
};

} // namespace engine
