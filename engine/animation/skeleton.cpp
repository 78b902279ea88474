/*
 * Builds a bone hierarchy and turns poses given relative to each parent into model-space matrices.
 * addBone accepts only an already added bone as parent, so parents come before their children and
 * one forward pass can resolve the whole skeleton. Bind matrices and their inverses are computed
 * as bones are added, and palette combines those inverses with a posed skeleton. blendPoses mixes
 * two poses bone by bone.
 */
#include "engine/animation/skeleton.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"

namespace engine {

Mat4 BonePose::matrix() const {
    // translate * rotate * scale, written out: the rotation's columns scaled.
    const glm::mat3 r = glm::mat3_cast(rotation);
    return Mat4(Vec4(r[0] * scale.x, 0.0f), Vec4(r[1] * scale.y, 0.0f), Vec4(r[2] * scale.z, 0.0f),
                Vec4(position, 1.0f));
}

int Skeleton::addBone(std::string name, int parent, const Vec3& position, const Quat& rotation) {
    // A duplicate name changes nothing and returns the first bone's index, so the caller's
    // position, rotation and parent are dropped.
    if (const int existing = find(name); existing >= 0) {
        Log::line("skeleton \"", name_, "\": a second bone named \"", name, "\" is refused");
        return existing;
    }
    if (parent >= static_cast<int>(bones_.size()) || parent < -1) {
        Log::line("skeleton \"", name_, "\": bone \"", name, "\" names parent ", parent,
                  ", which is not an earlier bone; it becomes a root");
        parent = -1;
    }
    Bone b{std::move(name), parent, {position, glm::normalize(rotation), Vec3(1.0f)}};
    const Mat4 local = b.bind.matrix();
    const Mat4 model = parent < 0 ? local : bindModel_[static_cast<std::size_t>(parent)] * local;
    // These four lists share one index per bone and have to grow together.
    bind_.push_back(b.bind);
    bones_.push_back(std::move(b));
    bindModel_.push_back(model);
    inverseBind_.push_back(glm::inverse(model));
    return static_cast<int>(bones_.size()) - 1;
}

int Skeleton::addBone(std::string name, std::string_view parent, const Vec3& position,
                      const Quat& rotation) {
    const int p = find(parent);
    // An empty parent name is the way to ask for a root, so only a non-empty name that finds
    // nothing is logged. Either way p is -1, which the other overload takes as a root.
    if (p < 0 && !parent.empty())
        Log::line("skeleton \"", name_, "\": bone \"", name, "\" names an unknown parent \"",
                  parent, "\"; it becomes a root");
    return addBone(std::move(name), p, position, rotation);
}

int Skeleton::find(std::string_view name) const {
    for (std::size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name) return static_cast<int>(i);
    return -1;
}

void Skeleton::modelMatrices(const Pose& pose, std::vector<Mat4>& out) const {
    out.resize(bones_.size());
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        // A pose shorter than the skeleton is allowed: the bones past its end take their bind
        // transform.
        const Mat4 local = i < pose.size() ? pose[i].matrix() : bones_[i].bind.matrix();
        const int parent = bones_[i].parent;
        // The parent's entry was written earlier in this same loop, so a chain root, arm, hand
        // yields root * arm * hand without recursion.
        out[i] = parent < 0 ? local : out[static_cast<std::size_t>(parent)] * local;
    }
}

void Skeleton::palette(const Pose& pose, std::vector<Mat4>& out) const {
    modelMatrices(pose, out);
    // In the bind pose each product comes out as the identity, up to rounding, so skinned vertices
    // stay put.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = out[i] * inverseBind_[i];
}

void blendPoses(const Pose& a, const Pose& b, float t, Pose& out) {
    const std::size_t n = std::min(a.size(), b.size());
    // `out` may be `a` or `b` itself, as when a running mix is blended in place: each bone reads
    // only its own index, and its rotation is worked out before anything is written. The result
    // has as many bones as the shorter pose.
    out.resize(n);
    t = std::clamp(t, 0.0f, 1.0f);
    for (std::size_t i = 0; i < n; ++i) {
        Quat qb = b[i].rotation;
        // Flips the second rotation into the same half as the first; otherwise the lerp could take
        // the long way round, or pass near zero where normalising breaks down.
        if (glm::dot(a[i].rotation, qb) < 0.0f) qb = -qb;
        // Normalised lerp: as good as slerp for the small angles between
        // neighbouring gaits, and it blends more than two poses evenly.
        const Quat q = glm::normalize(a[i].rotation * (1.0f - t) + qb * t);
        out[i].position = glm::mix(a[i].position, b[i].position, t);
        out[i].scale = glm::mix(a[i].scale, b[i].scale, t);
        out[i].rotation = q;
    }
}

} // namespace engine
