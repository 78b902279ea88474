/*
 * Mixes the weighted clips into one pose, turns it into model-space matrices, and from those fills
 * the renderers' palettes and places the attached objects. lateUpdate first moves the looping
 * clips on, then decides whether this frame poses at all; evaluate does the posing and can be
 * called directly. Clips are looked up by name on each call, but an attachment stores a bone
 * index, so a skeleton has to be set before anything is attached.
 */
#include "engine/animation/skeletal_animation.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"

namespace engine {

namespace {
// Each new component takes the next number, so skeletons created one after another pose on
// different frames instead of all on the same one.
std::uint32_t nextStagger = 0;
} // namespace

SkeletalAnimation::SkeletalAnimation() : stagger_(nextStagger++) {}

SkeletalAnimation::SkeletalAnimation(std::shared_ptr<const Skeleton> skeleton)
    : stagger_(nextStagger++) {
    setSkeleton(std::move(skeleton));
}

void SkeletalAnimation::setSkeleton(std::shared_ptr<const Skeleton> skeleton) {
    skeleton_ = std::move(skeleton);
    pose_ = skeleton_ ? skeleton_->bindPose() : Pose{};
}

SkeletalAnimation::Entry* SkeletalAnimation::entry(std::string_view name) {
    for (Entry& e : clips_)
        if (e.clip->name() == name) return &e;
    return nullptr;
}

const SkeletalAnimation::Entry* SkeletalAnimation::entry(std::string_view name) const {
    for (const Entry& e : clips_)
        if (e.clip->name() == name) return &e;
    return nullptr;
}

void SkeletalAnimation::addClip(std::shared_ptr<const SkeletalClip> clip) {
    if (!clip) return;
    // Replacing a clip keeps the entry's weight and time, so playback carries on at the same
    // fraction of the new clip. A new entry starts at weight 0 and stays out of the mix until
    // setWeight raises it.
    if (Entry* e = entry(clip->name())) {
        e->clip = std::move(clip);
        return;
    }
    clips_.push_back({std::move(clip), 0.0f, 0.0f});
}

bool SkeletalAnimation::hasClip(std::string_view name) const {
    return entry(name) != nullptr;
}

const SkeletalClip* SkeletalAnimation::clip(std::string_view name) const {
    const Entry* e = entry(name);
    return e ? e->clip.get() : nullptr;
}

void SkeletalAnimation::setWeight(std::string_view name, float weight) {
    if (Entry* e = entry(name)) e->weight = std::max(0.0f, weight);
}

float SkeletalAnimation::weight(std::string_view name) const {
    const Entry* e = entry(name);
    return e ? e->weight : 0.0f;
}

void SkeletalAnimation::clearWeights() {
    for (Entry& e : clips_)
        e.weight = 0.0f;
}

void SkeletalAnimation::setNormalizedTime(std::string_view name, float t) {
    if (Entry* e = entry(name)) e->time = t;
}

float SkeletalAnimation::normalizedTime(std::string_view name) const {
    const Entry* e = entry(name);
    return e ? e->time : 0.0f;
}

void SkeletalAnimation::addTarget(SkinnedMeshRenderer& renderer) {
    targets_.emplace_back(renderer);
}

void SkeletalAnimation::attach(std::string_view bone, GameObject& object, const Mat4& offset) {
    // The name is resolved once, here; evaluate then indexes the matrices directly. Without a
    // skeleton no bone is found and the object is not attached.
    const int b = skeleton_ ? skeleton_->find(bone) : -1;
    if (b < 0) {
        Log::line("skeletal animation: no bone \"", bone, "\" to attach \"", object.name(),
                  "\" to");
        return;
    }
    attachments_.push_back({b, Ref<GameObject>(object), offset});
}

void SkeletalAnimation::evaluate() {
    if (!skeleton_) return;
    posed_ = true;
    // Copies into storage kept from the last frame: a frame allocates nothing.
    pose_ = skeleton_->restPose();
    float total = 0.0f;
    for (const Entry& e : clips_) {
        if (e.weight <= 0.0f) continue;
        if (total == 0.0f) {
            // The first clip is the mix so far, whatever its weight.
            e.clip->sample(e.time * e.clip->length(), pose_);
            total = e.weight;
            continue;
        }
        // Starts again from the rest pose for each clip, so bones this clip has no track for blend
        // towards rest and not towards the previous clip's values.
        scratch_ = skeleton_->restPose();
        e.clip->sample(e.time * e.clip->length(), scratch_);
        total += e.weight;
        // Each clip pulls the mix towards itself by its share of the weight so far.
        blendPoses(pose_, scratch_, e.weight / total, pose_);
    }
    skeleton_->modelMatrices(pose_, model_);
    palette_.resize(model_.size());
    const auto& inverse = skeleton_->inverseBindMatrices();
    // The inverse bind matrix takes a vertex from model space into its bone's space, and the posed
    // matrix brings it back out, so a bone still in its bind pose leaves its vertices where they
    // were.
    for (std::size_t i = 0; i < model_.size(); ++i)
        palette_[i] = model_[i] * inverse[i];
    for (const auto& t : targets_)
        if (SkinnedMeshRenderer* r = t.get()) r->setPalette(palette_);
    for (const Attachment& a : attachments_)
        if (GameObject* g = a.object.get()) {
            const Mat4 m = model_[static_cast<std::size_t>(a.bone)] * a.offset;
            // Written as local position and rotation, so the object lands on the bone when its
            // parent shares the skeleton's object space.
            g->transform().setLocalPosition(Vec3(m[3]));
            g->transform().setLocalRotation(glm::quat_cast(glm::mat3(m)));
        }
}

void SkeletalAnimation::lateUpdate() {
    const float dt = Time::deltaTime() * speed;
    if (autoAdvance)
        for (Entry& e : clips_)
            if (e.clip->loop() && e.weight > 0.0f)
                e.time = std::fmod(e.time + dt / e.clip->length(), 1.0f);
    if (!restsThisFrame()) evaluate();
}

bool SkeletalAnimation::restsThisFrame() const {
    // The first pose is never skipped, so the palettes and attached objects get real values even
    // on a skeleton that starts far away.
    if (!posed_) return false;
    const Camera* camera = Camera::main();
    if (!camera) return false;
    const float d = distance(camera->transform().position(), transform().position());
    if (d > camera->farClipPlane) return true;
    const std::uint64_t every = d <= kEveryFrame ? 1 : d <= 2.0f * kEveryFrame ? 2 : 4;
    // At 60 units `every` is 2, so an even stagger poses on even frames and an odd one on odd
    // frames. With `every` at 1 the remainder is 0 and no frame is skipped.
    return (static_cast<std::uint64_t>(Time::frameCount()) + stagger_) % every != 0;
}

} // namespace engine
