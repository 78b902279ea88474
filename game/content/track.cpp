/*
 * Turns control points into a closed loop and answers questions about it by distance travelled.
 * The constructor samples the curve, sums the lengths between samples and sorts the segments into
 * a grid of buckets, in that order, since each step reads the one before. pointAt maps a distance
 * to a position, and the direction, heading and turn queries build on it. The distanceOf overloads
 * go the other way, from a position to a distance, comparing segments on the flat x-z plane
 * through considerSegment. Segment i runs from samples_[i - 1] to samples_[i], so indices start at
 * 1.
 */
#include "game/content/track.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using engine::Vec3;

Track::Track(std::vector<Vec3> controlPoints, int samplesPerSegment)
    : points_(std::move(controlPoints)) {
    if (points_.size() < 3)
        throw std::invalid_argument("a track needs at least three control points");
    samplesPerSegment = std::max(4, samplesPerSegment);
    const int n = static_cast<int>(points_.size());
    // Each stretch leaves out its end point, which is the next one's start, so no sample is
    // doubled. Three points with 4 samples each give 12, and the closing copy makes 13.
    for (int s = 0; s < n; ++s)
        for (int k = 0; k < samplesPerSegment; ++k)
            samples_.push_back(
                curve(s, static_cast<float>(k) / static_cast<float>(samplesPerSegment)));
    samples_.push_back(samples_.front()); // closes the loop
    cumulative_.resize(samples_.size());
    cumulative_[0] = 0.0f;
    for (std::size_t i = 1; i < samples_.size(); ++i)
        cumulative_[i] = cumulative_[i - 1] + glm::length(samples_[i] - samples_[i - 1]);
    length_ = cumulative_.back();
    bucketSegments();
}

void Track::bucketSegments() {
    engine::Vec2 lo(samples_.front().x, samples_.front().z), hi = lo;
    for (const Vec3& s : samples_) {
        lo = glm::min(lo, engine::Vec2(s.x, s.z));
        hi = glm::max(hi, engine::Vec2(s.x, s.z));
    }
    bucketOrigin_ = lo;
    bucketColumns_ = static_cast<int>((hi.x - lo.x) / kBucket) + 1;
    bucketRows_ = static_cast<int>((hi.y - lo.y) / kBucket) + 1;
    // The point on the grid's far edge belongs to the last bucket; the clamp keeps rounding from
    // pushing it past.
    auto cell = [&](float v, float origin, int count) {
        return std::clamp(static_cast<int>((v - origin) / kBucket), 0, count - 1);
    };
    // Each segment goes in every bucket its box touches: counted, then placed.
    const std::size_t buckets =
        static_cast<std::size_t>(bucketColumns_) * static_cast<std::size_t>(bucketRows_);
    bucketStart_.assign(buckets + 1, 0);
    // The first pass counts each bucket into the slot after its own, so the running sum turns
    // counts into start offsets in place: 2, 0 and 3 segments become 0, 2, 2, 5. The second pass
    // writes through filled, a copy of the starts that moves on with each entry. Both passes must
    // visit the same buckets, or entries would land in a neighbour's range.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::uint32_t> filled;
        if (pass == 1) {
            for (std::size_t b = 0; b < buckets; ++b)
                bucketStart_[b + 1] += bucketStart_[b];
            bucketed_.resize(bucketStart_[buckets]);
            filled.assign(bucketStart_.begin(), bucketStart_.end() - 1);
        }
        for (std::size_t i = 1; i < samples_.size(); ++i) {
            const Vec3 &a = samples_[i - 1], &b = samples_[i];
            const int x0 = cell(std::min(a.x, b.x), lo.x, bucketColumns_),
                      x1 = cell(std::max(a.x, b.x), lo.x, bucketColumns_);
            const int z0 = cell(std::min(a.z, b.z), lo.y, bucketRows_),
                      z1 = cell(std::max(a.z, b.z), lo.y, bucketRows_);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    const std::size_t k =
                        static_cast<std::size_t>(z) * static_cast<std::size_t>(bucketColumns_) +
                        static_cast<std::size_t>(x);
                    if (pass == 0)
                        ++bucketStart_[k + 1];
                    else
                        bucketed_[filled[k]++] = static_cast<std::uint32_t>(i);
                }
        }
    }
}

Vec3 Track::curve(int segment, float t) const {
    // Centripetal Catmull-Rom: no cusps or loops between uneven points.
    const int n = static_cast<int>(points_.size());
    // Adding n before the modulo keeps the index from going negative: segment 0 takes the last
    // point as its predecessor.
    const Vec3& p0 = points_[static_cast<std::size_t>((segment - 1 + n) % n)];
    const Vec3& p1 = points_[static_cast<std::size_t>(segment % n)];
    const Vec3& p2 = points_[static_cast<std::size_t>((segment + 1) % n)];
    const Vec3& p3 = points_[static_cast<std::size_t>((segment + 2) % n)];
    auto knot = [](float ti, const Vec3& a, const Vec3& b) {
        // The knot step is the square root of the distance, so points 9 apart are 3 apart in the
        // parameter. The floor keeps coinciding points from causing a division by zero below.
        return ti + std::max(1e-4f, std::sqrt(glm::length(b - a)));
    };
    const float t0 = 0.0f, t1 = knot(t0, p0, p1), t2 = knot(t1, p1, p2), t3 = knot(t2, p2, p3);
    const float u = t1 + (t2 - t1) * t;
    // Repeated linear blends, three, then two, then one. At t = 0 they give exactly p1 and at t =
    // 1 p2, up to rounding, so neighbouring segments meet at the control points.
    const Vec3 a1 = (t1 - u) / (t1 - t0) * p0 + (u - t0) / (t1 - t0) * p1;
    const Vec3 a2 = (t2 - u) / (t2 - t1) * p1 + (u - t1) / (t2 - t1) * p2;
    const Vec3 a3 = (t3 - u) / (t3 - t2) * p2 + (u - t2) / (t3 - t2) * p3;
    const Vec3 b1 = (t2 - u) / (t2 - t0) * a1 + (u - t0) / (t2 - t0) * a2;
    const Vec3 b2 = (t3 - u) / (t3 - t1) * a2 + (u - t1) / (t3 - t1) * a3;
    return (t2 - u) / (t2 - t1) * b1 + (u - t1) / (t2 - t1) * b2;
}

float Track::wrap(float d) const {
    if (!std::isfinite(d)) return 0.0f;
    // fmod keeps the sign, so with a length of 100, -10 stays -10 and becomes 90 on the next line.
    // A tiny negative value can round up to length_ itself.
    d = std::fmod(d, length_);
    return d < 0.0f ? d + length_ : d;
}

Vec3 Track::pointAt(float distance) const {
    const float d = wrap(distance);
    // Finds the first sample beyond d, which ends the segment holding it: with sums 0, 4 and 10, d
    // = 5 gives i = 2 and t = 1/6. The clamp covers d equal to length_, where no sample lies
    // beyond.
    const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
    const std::size_t i = static_cast<std::size_t>(
        std::clamp<long>(it - cumulative_.begin(), 1, static_cast<long>(cumulative_.size()) - 1));
    const float span = cumulative_[i] - cumulative_[i - 1];
    const float t = span > 0.0f ? (d - cumulative_[i - 1]) / span : 0.0f;
    return samples_[i - 1] + (samples_[i] - samples_[i - 1]) * t;
}

Vec3 Track::directionAt(float distance) const {
    // Takes the chord over one unit centred on the distance, which softens the corners between
    // samples. pointAt wraps both ends, so it also works across the start.
    const Vec3 a = pointAt(distance - 0.5f), b = pointAt(distance + 0.5f);
    Vec3 d = b - a;
    d.y = 0.0f;
    return engine::normalizeOrZero(d);
}

Vec3 Track::rightAt(float distance) const {
    const Vec3 f = directionAt(distance);
    return {f.z, 0.0f, -f.x};
}

float Track::headingAt(float distance) const {
    const Vec3 f = directionAt(distance);
    // Degrees from +z towards +x: 0 along +z, 90 along +x.
    return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
}

float Track::distanceOf(const Vec3& p) const {
    // Rings of buckets round the point's own (which may lie off the grid):
    // a bucket k rings out is at least (k - 1) buckets away, so once that is
    // farther than the nearest segment found, no later ring holds a nearer.
    const float fx = std::floor((p.x - bucketOrigin_.x) / kBucket);
    const float fz = std::floor((p.z - bucketOrigin_.y) / kBucket);
    // A point far off the buckets (or not a number) would take as many rings
    // as it is far: the walk over every segment costs less there.
    const float cols = static_cast<float>(bucketColumns_), rows = static_cast<float>(bucketRows_);
    // Written as a negated test so that NaN, which fails each comparison, also takes this way out.
    // It must come before the casts below, because converting NaN or an out-of-range float to int
    // is undefined.
    if (!(fx >= -cols && fx <= 2.0f * cols && fz >= -rows && fz <= 2.0f * rows))
        return distanceOfByEverySegment(p);
    const int cx = static_cast<int>(fx), cz = static_cast<int>(fz);
    // The distance in buckets to the farthest edge of the grid, so the rings can reach every
    // bucket even from a point outside it.
    const int rings = std::max({std::abs(cx), std::abs(cx - (bucketColumns_ - 1)), std::abs(cz),
                                std::abs(cz - (bucketRows_ - 1))});
    float best = 1e30f, bestD = 0.0f;
    std::size_t bestI = 0;
    auto visit = [&](int x, int z) {
        if (x < 0 || z < 0 || x >= bucketColumns_ || z >= bucketRows_) return;
        const std::size_t k =
            static_cast<std::size_t>(z) * static_cast<std::size_t>(bucketColumns_) +
            static_cast<std::size_t>(x);
        for (std::uint32_t j = bucketStart_[k]; j < bucketStart_[k + 1]; ++j)
            considerSegment(p, bucketed_[j], best, bestD, bestI);
    };
    for (int k = 0; k <= rings; ++k) {
        const float reach = static_cast<float>(k - 1) * kBucket;
        // best is a squared distance, so reach is squared too. At equality the search goes on, as
        // a later ring may hold a tie with a lower index.
        if (k > 1 && reach * reach > best) break;
        if (k == 0) {
            visit(cx, cz);
            continue;
        }
        for (int x = cx - k; x <= cx + k; ++x) {
            visit(x, cz - k);
            visit(x, cz + k);
        }
        // The corners were visited with the two rows above, so the columns leave them out.
        for (int z = cz - k + 1; z <= cz + k - 1; ++z) {
            visit(cx - k, z);
            visit(cx + k, z);
        }
    }
    return wrap(bestD);
}

float Track::distanceOfByEverySegment(const Vec3& p) const {
    return nearestIn(p, 1, samples_.size());
}

float Track::distanceOf(const Vec3& p, float near, float window) const {
    // Falls back to the full search when there is no usable hint or the window spans the whole
    // loop. Otherwise only segments around near count, even if another stretch of the track passes
    // closer to p.
    if (!std::isfinite(near) || !(window > 0.0f) || window * 2.0f >= length_) return distanceOf(p);
    // The samples from `near - window` to `near + window`, wrapping round the loop.
    const float from = wrap(near - window);
    const std::size_t first = static_cast<std::size_t>(std::max<long>(
        1, std::upper_bound(cumulative_.begin(), cumulative_.end(), from) - cumulative_.begin()));
    const std::size_t count = samples_.size() - 1;
    float best = 1e30f, bestD = 0.0f, covered = 0.0f;
    std::size_t bestI = 0;
    for (std::size_t k = 0; k < count && covered <= 2.0f * window; ++k) {
        // Steps through 1 to count and back to 1: with 12 segments and first = 11 the order is 11,
        // 12, 1, 2.
        const std::size_t i = (first - 1 + k) % count + 1;
        considerSegment(p, i, best, bestD, bestI);
        covered += cumulative_[i] - cumulative_[i - 1];
    }
    return wrap(bestD);
}

float Track::nearestIn(const Vec3& p, std::size_t begin, std::size_t end) const {
    float best = 1e30f, bestD = 0.0f;
    std::size_t bestI = 0;
    for (std::size_t i = begin; i < end; ++i)
        considerSegment(p, i, best, bestD, bestI);
    return wrap(bestD);
}

void Track::considerSegment(const Vec3& p, std::size_t i, float& best, float& bestD,
                            std::size_t& bestI) const {
    const Vec3 a = samples_[i - 1], b = samples_[i];
    Vec3 ab = b - a;
    ab.y = 0.0f;
    Vec3 ap = p - a;
    ap.y = 0.0f;
    const float len2 = glm::dot(ab, ab);
    // The nearest point is held between the segment's ends; a segment with no length on the plane
    // uses its start.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const Vec3 q = ap - ab * t;
    const float d2 = glm::dot(q, q);
    // On a tie the lower index wins, so the result does not depend on the order of the visits, and
    // the bucket search agrees with the walk over every segment.
    if (d2 < best || (d2 == best && i < bestI)) {
        best = d2;
        bestI = i;
        bestD = cumulative_[i - 1] + (cumulative_[i] - cumulative_[i - 1]) * t;
    }
}

float Track::turnAhead(float distance, float ahead) const {
    // Compares only the two end headings, so bends in between that cancel out do not show.
    return engine::deltaAngle(headingAt(distance), headingAt(distance + ahead));
}
