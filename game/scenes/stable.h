#pragma once
// The race mounts: one table for the shop, which sells them, and for the
// tracks, whose level rows name the one ridden by index.

#include <vector>

#include "game/scenes/track_def.h"

namespace stable {

// In the shop's order; a level row's `mount` is an index into this table.
const std::vector<RaceMount>& raceMounts();

// What the shop shows of a race mount.
struct ShopTerms {
    int price;
    bool gems;   // priced in gems, else coins
    float speed; // 0..1, the shop's stats picture
    float stamina;
    float jump;
};
// One entry per race mount, in the same order.
const std::vector<ShopTerms>& raceMountTerms();

} // namespace stable
