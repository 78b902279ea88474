/*
 * Holds two tables, the race mounts and what the shop shows for them, each built on the first call
 * and then returned by reference. Entries belong together by position alone, so a mount added,
 * removed or moved in one table needs the same change in the other, and level rows that name a
 * mount by index shift with it.
 */
#include "game/scenes/stable.h"

namespace stable {

namespace {
// Shared by several looks below, so a change here recolours more than one mount.
const engine::Color kWhite{1, 1, 1, 1}, kBlack{0.1f, 0.08f, 0.07f, 1};
} // namespace

// Ordered from slowest to fastest: maxRunSpeed climbs from 15 to 17.5 and stays 6 above runSpeed
// in each row. easySpeed does not follow that order. Fields left out of a look, such as the Grey's
// legs, keep their defaults, and the named fields have to stay in the struct's declaration order
// to compile.
const std::vector<RaceMount>& raceMounts() {
    static const std::vector<RaceMount> table = {
        {.key = "RaceMountBay",
         .title = "Bay",
         .look = {.coat = {0.55f, 0.33f, 0.18f, 1},
                  .mane = kBlack,
                  .silks = {0.85f, 0.15f, 0.15f, 1},
                  .cap = kWhite,
                  .size = 1.0f,
                  .build = content::HorseBuild::Racer,
                  .legs = kBlack,
                  .blaze = true},
         .runSpeed = 9.0f,
         .maxRunSpeed = 15.0f,
         .easySpeed = 9.0f},
        {.key = "RaceMountGrey",
         .title = "Grey",
         .look = {.coat = {0.76f, 0.76f, 0.74f, 1},
                  .mane = {0.45f, 0.45f, 0.45f, 1},
                  .silks = {0.15f, 0.35f, 0.85f, 1},
                  .cap = {1, 0.8f, 0.2f, 1},
                  .size = 1.03f,
                  .build = content::HorseBuild::Slender,
                  .hindSocks = true},
         .runSpeed = 10.0f,
         .maxRunSpeed = 16.0f,
         .easySpeed = 8.0f},
        {.key = "RaceMountBlack",
         .title = "Black",
         .look = {.coat = {0.12f, 0.1f, 0.1f, 1},
                  .mane = kBlack,
                  .silks = {1, 0.8f, 0.2f, 1},
                  .cap = kBlack,
                  .size = 1.06f,
                  .build = content::HorseBuild::Stocky,
                  .frontSocks = true,
                  .blaze = true},
         .runSpeed = 10.5f,
         .maxRunSpeed = 16.5f,
         .easySpeed = 8.0f},
        {.key = "RaceMountPalomino",
         .title = "Palomino",
         .look = {.coat = {0.86f, 0.7f, 0.38f, 1},
                  .mane = {0.97f, 0.93f, 0.82f, 1},
                  .silks = {0.2f, 0.62f, 0.3f, 1},
                  .cap = kWhite,
                  .size = 1.08f,
                  .build = content::HorseBuild::Slender,
                  .frontSocks = true,
                  .hindSocks = true,
                  .blaze = true},
         .runSpeed = 11.0f,
         .maxRunSpeed = 17.0f,
         .easySpeed = 8.5f},
        {.key = "RaceMountChestnut",
         .title = "Chestnut",
         .look = {.coat = {0.62f, 0.27f, 0.12f, 1},
                  .mane = {0.75f, 0.4f, 0.2f, 1},
                  .silks = {0.5f, 0.2f, 0.65f, 1},
                  .cap = {1, 0.8f, 0.2f, 1},
                  .size = 1.12f,
                  .build = content::HorseBuild::Racer,
                  .hindSocks = true,
                  .blaze = true},
         .runSpeed = 11.5f,
         .maxRunSpeed = 17.5f,
         .easySpeed = 9.0f},
    };
    return table;
}

// A price needs its gems flag to be read: 600 is in coins, the 2 after it in gems. The stats are
// written by hand and not derived from the speeds above, so retuning a mount leaves them as they
// are.
const std::vector<ShopTerms>& raceMountTerms() {
    static const std::vector<ShopTerms> terms = {
        {.price = 0, .gems = false, .speed = 0.55f, .stamina = 0.5f, .jump = 0.5f},
        {.price = 300, .gems = false, .speed = 0.65f, .stamina = 0.6f, .jump = 0.55f},
        {.price = 600, .gems = false, .speed = 0.75f, .stamina = 0.65f, .jump = 0.6f},
        {.price = 2, .gems = true, .speed = 0.8f, .stamina = 0.8f, .jump = 0.75f},
        {.price = 5, .gems = true, .speed = 0.95f, .stamina = 0.85f, .jump = 0.85f},
    };
    return terms;
}

} // namespace stable
