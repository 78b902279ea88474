#pragma once
// Skeletal animation, headless: a skeleton of named bones with their bind
// (rest) poses, poses as one local transform per bone, blending, and the
// skinning palette a skinned mesh is drawn with.
//
// A bone's pose is local to its parent: position in the parent's space
// (metres), rotation, and a scale that applies to the bone's own vertices
// and its children. Bones are stored parents first, so one pass from the
// front turns local poses into model-space matrices.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"

namespace engine {

struct BonePose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    Mat4 matrix() const;
};

// One BonePose per bone of a skeleton, in the skeleton's order.
using Pose = std::vector<BonePose>;

class Skeleton {
  public:
    struct Bone {
        std::string name;
        int parent = -1; // -1 for a root
        BonePose bind;
    };

    explicit Skeleton(std::string name = {}) : name_(std::move(name)) {}

    // Adds a bone under `parent` (an earlier bone's index, or -1) and returns
    // its index. A parent that is not an earlier bone makes it a root, with a
    // log line; a name already taken is refused (returns the existing bone).
    int addBone(std::string name, int parent, const Vec3& position,
                const Quat& rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f));
    int addBone(std::string name, std::string_view parent, const Vec3& position,
                const Quat& rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f));

    const std::string& name() const { return name_; }
    std::size_t boneCount() const { return bones_.size(); }
    const std::vector<Bone>& bones() const { return bones_; }
    const Bone& bone(std::size_t i) const { return bones_[i]; }
    // The bone's index, or -1.
    int find(std::string_view name) const;

    Pose bindPose() const { return bind_; }
    // The same, without a copy (a frame's pose starts from it).
    const Pose& restPose() const { return bind_; }
    // Model-space matrix of every bone. A pose of the wrong size reads as
    // the bind pose where it falls short.
    void modelMatrices(const Pose& pose, std::vector<Mat4>& out) const;
    // Model-space bind matrix of every bone, and their inverses.
    const std::vector<Mat4>& bindMatrices() const { return bindModel_; }
    const std::vector<Mat4>& inverseBindMatrices() const { return inverseBind_; }
    // What a skinned mesh is drawn with: each bone's model matrix in `pose`
    // times its inverse bind matrix (identity everywhere for the bind pose).
    void palette(const Pose& pose, std::vector<Mat4>& out) const;

  private:
    std::string name_;
    std::vector<Bone> bones_;
    Pose bind_;
    std::vector<Mat4> bindModel_;
    std::vector<Mat4> inverseBind_;
    mutable std::vector<Mat4> scratch_;
};

// out = a mixed towards b by t (0 gives a, 1 gives b): positions and scales
// lerp, rotations take the short way. Poses of different sizes mix over the
// shorter; out may be a or b.
void blendPoses(const Pose& a, const Pose& b, float t, Pose& out);

} // namespace engine
