// Every level ridden by the bot at a fixed seed, compared with the committed
// table of known-good results: a change to a level, a track or the riding
// rules shows up here, and in review as a change to the table.
//
// After a deliberate change, write the table again with
//   HOOFBEAT_WRITE_KNOWN_GOOD=1 build/tests/test-game-scenes --gtest_filter='KnownGoodRaces.*'
// and commit tests/fixtures/races/known_good.json with the change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/input/virtual_input.h"
#include "engine/services/preferences.h"
#include "game/scenes/level_table.h"
#include "game/scenes/race_runner.h"
#include "game/scenes/scenes.h"

using namespace engine;
using nlohmann::ordered_json;

namespace {
constexpr unsigned kSeed = 7;
const std::filesystem::path kTable =
    std::filesystem::path(HOOFBEAT_FIXTURES) / "races" / "known_good.json";

// One level's race as the table keeps it: game time to the millisecond.
ordered_json ride(int level) {
    Prefs::install(PreferenceStore::inMemory());
    VirtualInput::reset();
    RaceReport r;
    {
        Engine engine;
        registerGameScenes(engine);
        RaceRun run;
        run.level = level;
        run.rider = BotRider::Style::Bot;
        run.seed = kSeed;
        r = rideRace(engine, run);
    }
    VirtualInput::reset();
    Prefs::install(nullptr);
    return ordered_json{{"level", r.level},       {"track", r.track},
                        {"finished", r.finished}, {"passed", r.passed},
                        {"place", r.place},       {"stars", r.stars},
                        {"jumps", r.jumps},       {"perfects", r.perfects},
                        {"coins", r.coins},       {"boosts", r.boosts},
                        {"total", r.total},       {"game_ms", std::lround(r.gameSeconds * 1000.0)}};
}
} // namespace

TEST(KnownGoodRaces, EveryLevelRidesAsTheTableSays) {
    ordered_json now = ordered_json::array();
    for (int level = 1; level <= levels::count(); ++level)
        now.push_back(ride(level));

    if (std::getenv("HOOFBEAT_WRITE_KNOWN_GOOD")) {
        std::filesystem::create_directories(kTable.parent_path());
        std::ofstream out(kTable);
        // One level a line, so a change reads as the levels it touched.
        out << "[\n";
        for (std::size_t i = 0; i < now.size(); ++i)
            out << "  " << now[i].dump() << (i + 1 < now.size() ? ",\n" : "\n");
        out << "]\n";
        ASSERT_TRUE(out.good()) << "cannot write " << kTable;
        GTEST_SKIP() << "wrote " << kTable;
    }

    std::ifstream in(kTable);
    ASSERT_TRUE(in.good()) << "no table at " << kTable;
    const ordered_json table = ordered_json::parse(in);
    ASSERT_EQ(table.size(), now.size()) << "the table has a row for every level";
    for (std::size_t i = 0; i < now.size(); ++i) {
        // A row that lost keys (a bad merge, a hand edit) would check nothing of them.
        ASSERT_TRUE(table[i].is_object()) << "level " << i + 1 << ": the row is not an object";
        EXPECT_EQ(table[i].size(), now[i].size()) << "level " << i + 1 << ": the row has every key";
        for (const auto& [key, value] : table[i].items())
            EXPECT_EQ(now[i][key], value) << "level " << i + 1 << ": " << key;
    }
}
