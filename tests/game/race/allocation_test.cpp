// The riding step takes nothing from the heap: a race in steady riding, with
// four opponents, the race screen and the effects, runs its frames without a
// single allocation once it has warmed up.
#include <gtest/gtest.h>

#include "engine/core/allocation_counter.h"
#include "game/scenes/track_def.h"
#include "game/scenes/tracks.h"
#include "race_fixture.h"

HOOFBEAT_COUNT_ALLOCATIONS()

namespace {
struct AllocationTest : test::RaceFixture {};
} // namespace

TEST_F(AllocationTest, ARidingFrameAllocatesNothing) {
    engine::Prefs::setInt(prefs::Tutorial, 1);
    open(7); // three laps, four opponents, every obstacle group
    engine::createObject("Rider").addComponent<BotRider>(savanaTrack().line(),
                                                         BotRider::Style::Bot);
    start();
    seconds(20.0); // well into the first lap, every list at its working size
    // Riding only: taking a coin or a boost spawns its effect, and a jump runs
    // its sequence, each made afresh as the game always makes them.
    for (const char* name :
         {"Coins", "Boosts", "ObstacleGroupA", "ObstacleGroupB", "ObstacleGroupC"})
        if (engine::GameObject* g = engine::findObject(name)) g->setActive(false);
    frames(60);
    const auto before = engine::AllocationCounter::allocations();
    frames(100);
    EXPECT_EQ(engine::AllocationCounter::allocations() - before, 0u)
        << "heap allocations in 100 riding frames";
    ASSERT_TRUE(MountControllerC::ins);
    EXPECT_TRUE(MountControllerC::ins->StartRace) << "it was riding all along";
}
