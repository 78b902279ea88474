/*
 * Collects the level rows of all tracks into one list sorted by level number and answers lookups
 * from it. The list is built by the first call that needs it and kept for the rest of the run, so
 * later calls read the same data. Levels count from 1 while the list counts from 0, hence the
 * minus one in the lookup. A numbering mistake is logged and kept as text, and the list is still
 * filled.
 */
#include "game/scenes/level_table.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/scenes/track_def.h"
#include "game/scenes/tracks.h"

namespace levels {

namespace {
struct Entry {
    const LevelRow* row;
    const TrackDef* track;
};

struct Table {
    std::vector<Entry> byLevel; // index = level - 1
    std::vector<bool> onSavana;
    const char* problem = "";
};

const Table& table() {
    static const Table t = [] {
        Table out;
        std::vector<Entry> all;
        for (const TrackDef* def : tracks())
            for (const LevelRow& r : def->levels)
                all.push_back({&r, def});
        std::sort(all.begin(), all.end(),
                  [](const Entry& a, const Entry& b) { return a.row->level < b.row->level; });
        // After sorting, place i must hold level i + 1. Rows 1, 2, 4 stop the check at i = 2, and
        // so do rows 1, 2, 2.
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].row->level != static_cast<int>(i) + 1) {
                out.problem = "the tracks' level rows do not number the levels 1, 2, 3... "
                              "each once";
                engine::Log::line("levels: ", out.problem);
                break;
            }
        out.byLevel = std::move(all);
        for (const Entry& e : out.byLevel)
            out.onSavana.push_back(e.track->name == "Savana");
        return out;
    }();
    return t;
}

const Entry& entry(int level) {
    const Table& t = table();
    if (level < 1 || level > static_cast<int>(t.byLevel.size())) level = 1;
    return t.byLevel[static_cast<std::size_t>(level - 1)];
}
} // namespace

const std::vector<const TrackDef*>& tracks() {
    static const std::vector<const TrackDef*> all = {&savanaTrack(), &jungleTrack()};
    return all;
}

int count() {
    return static_cast<int>(table().byLevel.size());
}

const std::vector<bool>& onSavana() {
    return table().onSavana;
}

const LevelRow& row(int level) {
    return *entry(level).row;
}

const TrackDef& trackOf(int level) {
    return *entry(level).track;
}

const char* problem() {
    return table().problem;
}

} // namespace levels
