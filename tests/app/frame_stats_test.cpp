#include "app/frame_stats.h"

#include <gtest/gtest.h>

TEST(FrameStats, LineReportsNearestRankPercentilesTheWorstDrawCountAndTheGamesMedian) {
    app::FrameStats s;
    // 1..20 ms in a shuffled order: the median is 10, the 95th percentile 19.
    // The game's own share is sorted on its own: a tenth of each, median 1.
    for (int ms : {7, 3, 20, 1, 15, 9, 12, 18, 2, 5, 11, 14, 6, 19, 4, 8, 10, 13, 16, 17})
        s.add(ms, ms == 20 ? 250 : 40, (21 - ms) / 10.0);
    EXPECT_EQ(s.line(), "frames=20 mean_ms=10.50 p50_ms=10.00 p95_ms=19.00 max_ms=20.00 "
                        "draw_calls=250 game_ms=1.00");
    EXPECT_EQ(app::FrameStats().line(), "frames=0 mean_ms=0.00 p50_ms=0.00 p95_ms=0.00 "
                                        "max_ms=0.00 draw_calls=0 game_ms=0.00");
}
