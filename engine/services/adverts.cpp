#include "engine/services/adverts.h"

#include "engine/core/log.h"

namespace engine {
namespace {
bool ready = false;
int interstitials = 0;
} // namespace

void Adverts::initialize() {
    if (ready) return;
    ready = true;
    Log::line("advert: initialized (the desktop game shows no adverts)");
}

bool Adverts::initialized() {
    return ready;
}

void Adverts::showInterstitial() {
    // Counted whether or not initialize() ran: a test should see every request the
    // game made, and the desktop game has nothing that could refuse one.
    ++interstitials;
    Log::line("advert: interstitial requested (", interstitials, " so far)");
}

int Adverts::interstitialCount() {
    return interstitials;
}

void Adverts::reset() {
    ready = false;
    interstitials = 0;
}

} // namespace engine
