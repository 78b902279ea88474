#pragma once
// A clip of bone poses: per bone, keys of local rotation (and, where given,
// position) over time, sampled with interpolation between keys. Bones the
// clip has no track for keep whatever the pose held, so a clip of the legs
// leaves the head to another.

#include <functional>
#include <string>
#include <vector>

#include "engine/animation/skeleton.h"

namespace engine {

class SkeletalClip {
  public:
    SkeletalClip(std::string name, float length, bool loop);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }

    struct Track {
        int bone = -1;
        std::vector<float> times;    // seconds, rising
        std::vector<Quat> rotations; // one per time
        std::vector<Vec3> positions; // one per time, or none
    };
    // Adds (or replaces) a bone's track. Mismatched counts or times that do
    // not rise are refused with a log line naming the clip.
    bool setTrack(Track track);
    const std::vector<Track>& tracks() const { return tracks_; }

    // Writes the clip at `time` seconds into `pose` (wrapped into the clip
    // when it loops, held at its ends when not). Tracks of bones past the
    // pose are skipped.
    void sample(float time, Pose& pose) const;

    // Builds a clip by posing the skeleton at `keys` evenly spaced moments:
    // `poseAt(phase, pose)` gets the phase (0..1) and the bind pose to bend.
    // A looping clip's last key repeats its first, so the loop closes.
    // Only bones some key moved away from the bind pose get a track.
    static SkeletalClip fromFunction(std::string name, const Skeleton& skeleton, float length,
                                     bool loop, int keys,
                                     const std::function<void(float phase, Pose& pose)>& poseAt);

  private:
    // The keys either side of a time and how far along from the first.
    struct Between {
        std::size_t a = 0, b = 0;
        float f = 0.0f;
    };
    static Between between(const std::vector<float>& times, float time);

    std::string name_;
    float length_;
    bool loop_;
    std::vector<Track> tracks_;
    bool sharedTimes_ = true; // every track keyed at the same times
};

} // namespace engine
