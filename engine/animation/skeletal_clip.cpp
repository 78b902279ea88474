/*
 * Stores one track of keys per bone and samples them into a pose. setTrack checks each track on
 * the way in, and sample relies on those checks: at least one key, matching counts, strictly
 * rising times and unit rotations. Sampling brings the time into the clip, finds the keys either
 * side through between, and interpolates. fromFunction builds a whole clip by recording poses from
 * a callback and passing them through setTrack.
 */
#include "engine/animation/skeletal_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {
// cos(10 degrees): rotation keys closer than 20 degrees apart.
constexpr float kNearKeys = 0.98481f;
} // namespace

// The minimum length keeps the wrap in sample, and callers that divide by the length, away from
// zero.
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
    auto same = std::find_if(tracks_.begin(), tracks_.end(),
                             [&](const Track& t) { return t.bone == track.bone; });
    if (same != tracks_.end())
        *same = std::move(track);
    else
        tracks_.push_back(std::move(track));
    // Recomputed over all tracks after each change, since replacing one track can make the times
    // match again as well as make them differ.
    sharedTimes_ = std::all_of(tracks_.begin(), tracks_.end(),
                               [&](const Track& t) { return t.times == tracks_.front().times; });
    return true;
}

void SkeletalClip::sample(float time, Pose& pose) const {
    if (loop_) {
        time = std::fmod(time, length_);
        // fmod keeps the sign of its input: in a 2 s clip, -0.5 stays -0.5 and becomes 1.5 here.
        if (time < 0.0f) time += length_;
    } else
        time = std::clamp(time, 0.0f, length_);
    // Clips made from evenly spaced poses key every bone at the same times:
    // then the keys either side are found once for all of them.
    Between shared{};
    if (sharedTimes_ && !tracks_.empty()) shared = between(tracks_.front().times, time);
    for (const Track& t : tracks_) {
        if (t.bone >= static_cast<int>(pose.size())) continue;
        BonePose& bp = pose[static_cast<std::size_t>(t.bone)];
        const Between k = sharedTimes_ ? shared : between(t.times, time);
        const Quat& qa = t.rotations[k.a];
        Quat qb = t.rotations[k.b];
        float cosHalf = glm::dot(qa, qb);
        // q and -q are the same rotation, so the sign is chosen to turn the short way round. It
        // also makes cosHalf the cosine of half the angle between the keys, which the comparison
        // with kNearKeys needs.
        if (cosHalf < 0.0f) qb = -qb, cosHalf = -cosHalf;
        // Keys less than 20 degrees apart blend linearly: at most 0.04 degrees
        // off the arc, and far cheaper than following it; wider ones follow it.
        bp.rotation = cosHalf > kNearKeys ? glm::normalize(qa * (1.0f - k.f) + qb * k.f)
                                          : glm::normalize(glm::slerp(qa, qb, k.f));
        if (!t.positions.empty()) bp.position = glm::mix(t.positions[k.a], t.positions[k.b], k.f);
    }
}

// Needs at least one time. With times 0, 1, 2, a time of 1.5 gives a = 1, b = 2, f = 0.5. Before
// the first key both indices are 0, and at or after the last both are the last; f then stays 0, so
// the end key is held.
SkeletalClip::Between SkeletalClip::between(const std::vector<float>& times, float time) {
    const auto next = std::upper_bound(times.begin(), times.end(), time);
    Between k;
    k.b = static_cast<std::size_t>(next - times.begin());
    k.a = k.b == 0 ? 0 : k.b - 1;
    if (k.b >= times.size()) k.b = times.size() - 1;
    if (k.b != k.a) k.f = (time - times[k.a]) / (times[k.b] - times[k.a]);
    return k;
}

SkeletalClip SkeletalClip::fromFunction(std::string name, const Skeleton& skeleton, float length,
                                        bool loop, int keys,
                                        const std::function<void(float, Pose&)>& poseAt) {
    SkeletalClip clip(std::move(name), length, loop);
    // Two keys at least, since the phase divides by keys - 1. Five keys over 2 s fall at 0, 0.5,
    // 1, 1.5 and 2.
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
            // The absolute value lets a rotation returned with its sign flipped still count as
            // unmoved.
            rotates = rotates || std::abs(glm::dot(p[b].rotation, bind[b].rotation)) < 0.999999f;
            moves = moves || glm::distance(p[b].position, bind[b].position) > 1e-5f;
        }
        if (!rotates && !moves) continue;
        Track t;
        t.bone = static_cast<int>(b);
        t.times = times;
        for (const Pose& p : frames) {
            // Rotations are recorded even for a bone that only moves, because setTrack refuses a
            // track without one rotation per time. Positions are left out when the bone only
            // turns, so sampling keeps the position the pose already holds.
            t.rotations.push_back(p[b].rotation);
            if (moves) t.positions.push_back(p[b].position);
        }
        clip.setTrack(std::move(t));
    }
    return clip;
}

} // namespace engine
