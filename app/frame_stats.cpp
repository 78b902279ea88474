/*
 * Gathers the times of each frame in memory and turns them into one summary line on request.
 * Adding only appends, and the sorting is done on copies, so a report leaves the collected data as
 * it was.
 */
#include "app/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace app {

void FrameStats::add(double milliseconds, int drawCalls, double gameMilliseconds) {
    ms_.push_back(milliseconds);
    gameMs_.push_back(gameMilliseconds);
    maxDrawCalls_ = std::max(maxDrawCalls_, drawCalls);
}

std::string FrameStats::line() const {
    // The lists are sorted separately, so p50_ms and game_ms may come from different frames.
    std::vector<double> sorted = ms_, game = gameMs_;
    std::sort(sorted.begin(), sorted.end());
    std::sort(game.begin(), game.end());
    auto rank = [](const std::vector<double>& v, double q) {
        // With no values the clamp below would get an upper bound of 0 under its lower bound of 1.
        if (v.empty()) return 0.0;
        // Nearest rank: the smallest time that q of the frames do not exceed.
        auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(v.size())));
        // Ranks count from 1: for 10 frames, q = 0.95 gives ceil(9.5) = 10, index 9, the slowest.
        return v[std::clamp<std::size_t>(i, 1, v.size()) - 1];
    };
    double mean = sorted.empty() ? 0.0
                                 : std::accumulate(sorted.begin(), sorted.end(), 0.0) /
                                       static_cast<double>(sorted.size());
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "frames=%zu mean_ms=%.2f p50_ms=%.2f p95_ms=%.2f max_ms=%.2f draw_calls=%d "
                  "game_ms=%.2f",
                  sorted.size(), mean, rank(sorted, 0.5), rank(sorted, 0.95),
                  sorted.empty() ? 0.0 : sorted.back(), maxDrawCalls_, rank(game, 0.5));
    return buf;
}

} // namespace app
