// The yard's wilds played headless: the thorns, the boars from their dens,
// and a fallen rider coming back at the spawn.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/kit/character_status_c.h"
#include "tests/support/game_test.h"

using namespace engine;

namespace {
using test::kFrame;
using WildsTest = test::StartYardTest;
} // namespace

TEST_F(WildsTest, TheWildsHurtWithThornsAndBoarsAndAFallenRiderComesBackAtTheSpawn) {
    GameObject* p = player();
    ASSERT_TRUE(p);
    auto* status = p->getComponent<CharacterStatusC>();
    ASSERT_TRUE(status);
    const int full = status->health;
    // Into the thorns: one scratch for the step in.
    p->transform().setPosition({86, 0, -12});
    engine->runFrames(20, kFrame);
    EXPECT_LT(status->health, full);
    const int scratched = status->health;
    engine->runFrames(60, kFrame);
    EXPECT_EQ(status->health, scratched) << "standing in it does not hurt again";

    // The dens send boars; stood beside one, the rider is bitten.
    p->transform().setPosition({70, 0, 20});
    ASSERT_TRUE(until([] { return findObject("Boar(Clone)") != nullptr; }, 8.0));
    GameObject* boar = findObject("Boar(Clone)");
    ASSERT_TRUE(until(
        [&] {
            if (GameObject* b = findObject("Boar(Clone)"))
                p->transform().setPosition(b->transform().position() + Vec3(1.0f, 0, 0));
            return status->health < scratched;
        },
        5.0));
    (void)boar;
    // Bitten to the end, the rider respawns at the yard's spawn point with full health.
    status->onDamage(10000, 0);
    engine->runFrames(2, kFrame);
    EXPECT_EQ(status->health, status->maxHealth);
    EXPECT_LT(
        distance(p->transform().position(), findObject("PlayerSpawn1")->transform().position()),
        1.0f);
}
