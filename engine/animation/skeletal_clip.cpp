#include "engine/animation/skeletal_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

SkeletalClip::SkeletalClip(std::string name, float length, bool loop)
    : name_(std::move(name)), length_(std::max(length, 1e-4f)), loop_(loop) {}

bool SkeletalClip::setTrack(Track track) {
    const std::size_t n = track.times.size();
    if (n == 0 || track.rotations.size() != n ||
        (!track.positions.empty() && track.positions.size() != n)) {
        Log::line("clip \"", name_, "\": a track of bone ", track.bone, " has ", n, " times, ",
                  track.rotations.size(), " rotations and ", track.positions.size(),
                  " positions; refused");
        return false;
    }
    for (std::size_t i = 1; i < n; ++i)
        if (!(track.times[i] > track.times[i - 1])) {
            Log::line("clip \"", name_, "\": the key times of bone ", track.bone,
                      " do not rise; refused");
            return false;
        }
    if (track.bone < 0) {
        Log::line("clip \"", name_, "\": a track without a bone is refused");
        return false;
    }
    for (Quat& q : track.rotations)
        q = glm::normalize(q);
    for (Track& t : tracks_)
        if (t.bone == track.bone) {
            t = std::move(track);
            return true;
        }
    tracks_.push_back(std::move(track));
    return true;
}

void SkeletalClip::sample(float time, Pose& pose) const {
    if (loop_) {
        time = std::fmod(time, length_);
        if (time < 0.0f) time += length_;
    } else
        time = std::clamp(time, 0.0f, length_);
    for (const Track& t : tracks_) {
        if (t.bone >= static_cast<int>(pose.size())) continue;
        BonePose& bp = pose[static_cast<std::size_t>(t.bone)];
        const auto& times = t.times;
        const auto next = std::upper_bound(times.begin(), times.end(), time);
        std::size_t b = static_cast<std::size_t>(next - times.begin());
        std::size_t a = b == 0 ? 0 : b - 1;
        if (b >= times.size()) b = times.size() - 1;
        float f = 0.0f;
        if (b != a) f = (time - times[a]) / (times[b] - times[a]);
        Quat qb = t.rotations[b];
        if (glm::dot(t.rotations[a], qb) < 0.0f) qb = -qb;
        bp.rotation = glm::normalize(glm::slerp(t.rotations[a], qb, f));
        if (!t.positions.empty()) bp.position = glm::mix(t.positions[a], t.positions[b], f);
    }
}

SkeletalClip SkeletalClip::fromFunction(std::string name, const Skeleton& skeleton, float length,
                                        bool loop, int keys,
                                        const std::function<void(float, Pose&)>& poseAt) {
    SkeletalClip clip(std::move(name), length, loop);
    keys = std::max(keys, 2);
    const Pose bind = skeleton.bindPose();
    std::vector<Pose> frames;
    std::vector<float> times;
    for (int k = 0; k < keys; ++k) {
        const float phase = static_cast<float>(k) / static_cast<float>(keys - 1);
        Pose p = bind;
        // The loop's last key is its first again, so it closes exactly.
        poseAt(loop && k == keys - 1 ? 0.0f : phase, p);
        frames.push_back(std::move(p));
        times.push_back(phase * clip.length_);
    }
    for (std::size_t b = 0; b < bind.size(); ++b) {
        bool rotates = false, moves = false;
        for (const Pose& p : frames) {
            rotates = rotates || std::abs(glm::dot(p[b].rotation, bind[b].rotation)) < 0.999999f;
            moves = moves || glm::distance(p[b].position, bind[b].position) > 1e-5f;
        }
        if (!rotates && !moves) continue;
        Track t;
        t.bone = static_cast<int>(b);
        t.times = times;
        for (const Pose& p : frames) {
            t.rotations.push_back(p[b].rotation);
            if (moves) t.positions.push_back(p[b].position);
        }
        clip.setTrack(std::move(t));
    }
    return clip;
}

} // namespace engine
