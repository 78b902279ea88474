/*
 * Checks that advert requests are counted and logged one by one. The service's state is static, so
 * the test resets it before relying on any count.
 */
#include "engine/services/adverts.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

namespace {

using engine::Adverts;
using engine::Log;

TEST(Adverts, EachRequestIsCountedAndLoggedOnce) {
    Adverts::reset();
    Log::clear();
    EXPECT_FALSE(Adverts::initialized());
    Adverts::initialize();
    // Initializing twice is allowed and changes nothing here.
    Adverts::initialize();
    EXPECT_TRUE(Adverts::initialized());

    for (int i = 0; i < 3; ++i)
        Adverts::showInterstitial();
    EXPECT_EQ(Adverts::interstitialCount(), 3);
    EXPECT_EQ(Log::count("advert: interstitial requested"), 3u);

    Adverts::reset();
    EXPECT_FALSE(Adverts::initialized());
    EXPECT_EQ(Adverts::interstitialCount(), 0);
}

} // namespace
