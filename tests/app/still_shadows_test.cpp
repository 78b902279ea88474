// The account of the sun's picture of what stands still: drawn whole when new
// or when the map moved, added to as casters settle, and mended where one in
// it moved or went.

#include "app/still_shadows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using app::StillShadows;
using engine::Vec3;

StillShadows::Caster caster(std::uint64_t key, float x, bool settled = true) {
    StillShadows::Caster c;
    c.key = key;
    c.centre = Vec3(x, 0.0f, 0.0f);
    c.radius = 1.0f;
    c.settled = settled;
    return c;
}

std::vector<const StillShadows::Caster*> list(const std::vector<StillShadows::Caster>& cs) {
    std::vector<const StillShadows::Caster*> out;
    for (const auto& c : cs)
        out.push_back(&c);
    return out;
}

TEST(StillShadows, DrawsWholeThenAddsWhatSettlesAndMendsWhereSomethingMovedOrWent) {
    StillShadows still;
    std::vector<StillShadows::Caster> frame = {caster(1, 0), caster(2, 10), caster(3, 20, false)};
    StillShadows::Plan p = still.update(list(frame), false);
    EXPECT_TRUE(p.whole) << "a new picture is drawn whole";

    p = still.update(list(frame), false);
    EXPECT_FALSE(p.whole);
    EXPECT_TRUE(p.added.empty());
    EXPECT_TRUE(p.mended.empty()) << "nothing changed, nothing to draw";

    // Caster 1 moves: a new key that has not settled; its old place is mended.
    frame[0] = caster(4, 5, false);
    p = still.update(list(frame), false);
    EXPECT_FALSE(p.whole);
    EXPECT_TRUE(p.added.empty());
    ASSERT_EQ(p.mended.size(), 1u);
    EXPECT_EQ(Vec3(p.mended[0]), Vec3(0, 0, 0));
    EXPECT_EQ(p.mended[0].w, 1.0f);

    // It settles where it stopped, and the moving one (3) settles too.
    frame[0].settled = true;
    frame[2].settled = true;
    p = still.update(list(frame), false);
    EXPECT_EQ(p.added, (std::vector<std::size_t>{0, 2}));
    EXPECT_TRUE(p.mended.empty());

    // Caster 2 goes (a coin taken): its place is mended.
    frame.erase(frame.begin() + 1);
    p = still.update(list(frame), false);
    ASSERT_EQ(p.mended.size(), 1u);
    EXPECT_EQ(Vec3(p.mended[0]), Vec3(10, 0, 0));
    p = still.update(list(frame), false);
    EXPECT_TRUE(p.mended.empty()) << "mended once, not every frame";

    // The map moves: whole again, and afterwards nothing is left to mend.
    EXPECT_TRUE(still.update(list(frame), true).whole);
    p = still.update(list(frame), false);
    EXPECT_TRUE(p.added.empty() && p.mended.empty() && !p.whole);
}

TEST(StillShadows, ManyChangesAtOnceDrawItWholeAndClearForgetsIt) {
    StillShadows still;
    std::vector<StillShadows::Caster> frame;
    for (std::uint64_t k = 0; k < 40; ++k)
        frame.push_back(caster(k + 1, float(k)));
    still.update(list(frame), false);
    // A new scene: every caster is new and every old one gone.
    std::vector<StillShadows::Caster> next;
    for (std::uint64_t k = 0; k < 40; ++k)
        next.push_back(caster(k + 100, float(k)));
    const StillShadows::Plan p = still.update(list(next), false);
    EXPECT_TRUE(p.whole);
    EXPECT_TRUE(p.added.empty() && p.mended.empty());

    still.clear();
    EXPECT_TRUE(still.update(list(next), false).whole);
}

} // namespace
