/*
 * Compares this frame's settled casters with those the kept shadow picture holds, and plans
 * whether to draw it whole, add newcomers or mend the places something left.
 */
#include "app/still_shadows.h"

namespace app {

StillShadows::Plan StillShadows::update(const std::vector<const Caster*>& casters, bool mapMoved) {
    ++frame_;
    Plan plan;
    plan.whole = mapMoved || !valid_;
    if (!plan.whole) {
        for (std::size_t i = 0; i < casters.size(); ++i) {
            const Caster& c = *casters[i];
            if (!c.settled) continue;
            // A caster already held keeps its stored sphere and only has its frame renewed. One
            // that is missing or no longer settled keeps an older number, and the sweep below
            // mends its place.
            auto [at, isNew] = held_.try_emplace(c.key, Held{c.centre, c.radius, frame_});
            if (isNew) plan.added.push_back(i);
            at->second.frame = frame_;
        }
        for (auto it = held_.begin(); it != held_.end();) {
            if (it->second.frame != frame_) {
                plan.mended.emplace_back(it->second.centre, it->second.radius);
                it = held_.erase(it);
            } else {
                ++it;
            }
        }
        // Past a few patches, drawing it whole is cheaper.
        plan.whole = plan.mended.size() > kMostPatches;
    }
    if (plan.whole) {
        plan.added.clear();
        plan.mended.clear();
        // The record restarts to match the whole redraw.
        held_.clear();
        for (std::size_t i = 0; i < casters.size(); ++i)
            if (casters[i]->settled)
                held_.try_emplace(casters[i]->key,
                                  Held{casters[i]->centre, casters[i]->radius, frame_});
        valid_ = true;
    }
    return plan;
}

} // namespace app
