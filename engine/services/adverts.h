#pragma once
// Full-screen adverts. The desktop game shows none: a request is counted and noted
// in the log, and the caller never waits for anything, just as with a real network.

namespace engine {

class Adverts {
  public:
    static void initialize();
    static bool initialized();
    // Fire and forget: counts the request and logs "advert: interstitial requested".
    static void showInterstitial();
    static int interstitialCount();
    // Back to the state at program start (tests).
    static void reset();
};

} // namespace engine
