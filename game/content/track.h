#pragma once
// A closed racing loop through control points (a centripetal Catmull-Rom
// curve on the ground plane), measured by arc length so that obstacles,
// pickups, finish volumes and waypoints can be placed "so many metres on".

#include <cstdint>
#include <vector>

#include "engine/math/math.h"

class Track {
  public:
    // At least three points, in riding order; the loop closes back to the first.
    explicit Track(std::vector<engine::Vec3> controlPoints, int samplesPerSegment = 64);

    float length() const { return length_; }
    // Point on the centre line `distance` metres from the start (wraps around).
    engine::Vec3 pointAt(float distance) const;
    // Unit riding direction there.
    engine::Vec3 directionAt(float distance) const;
    // Unit vector to the rider's right there (on the ground plane).
    engine::Vec3 rightAt(float distance) const;
    // Yaw in degrees of the riding direction (0 = +z, 90 = +x).
    float headingAt(float distance) const;
    // Distance along the loop of the centre-line point nearest to `p`.
    float distanceOf(const engine::Vec3& p) const;
    // The same, looking only within `window` metres of `near` along the loop:
    // cheap for a rider whose last distance is known.
    float distanceOf(const engine::Vec3& p, float near, float window) const;
    // Signed curvature-based turn over the next `ahead` metres, in degrees.
    float turnAhead(float distance, float ahead) const;

    const std::vector<engine::Vec3>& controlPoints() const { return points_; }

    // The same as distanceOf(p), by looking at every segment of the line in
    // turn: what the buckets must agree with.
    float distanceOfByEverySegment(const engine::Vec3& p) const;

  private:
    engine::Vec3 curve(int segment, float t) const;
    float nearestIn(const engine::Vec3& p, std::size_t begin, std::size_t end) const;
    // Offers segment i (ending at sample i): kept when nearer than `best`
    // (squared), or as near with a lower index, as a walk in order would.
    void considerSegment(const engine::Vec3& p, std::size_t i, float& best, float& bestD,
                         std::size_t& bestI) const;
    void bucketSegments();
    float wrap(float distance) const;

    std::vector<engine::Vec3> points_;
    std::vector<engine::Vec3> samples_; // dense polyline
    std::vector<float> cumulative_;     // arc length at each sample
    float length_ = 0.0f;
    // The segments by square buckets of the ground: bucket b holds
    // bucketed_[bucketStart_[b]] up to bucketStart_[b + 1], so a point's
    // nearest segment is looked for in rings of buckets round it.
    static constexpr float kBucket = 8.0f; // metres a side
    engine::Vec2 bucketOrigin_{0.0f};
    int bucketColumns_ = 0, bucketRows_ = 0;
    std::vector<std::uint32_t> bucketStart_, bucketed_;
};
