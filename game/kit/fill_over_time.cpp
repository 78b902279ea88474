/*
 * Sets a bar's fill to the share of its time that has passed, holding the clock at the span's end.
 */
#include "game/kit/fill_over_time.h"

#include <algorithm>

using namespace engine;

void FillOverTime::start() {
    if (Image* b = bar.get()) {
        b->setFillMethod(FillMethod::Horizontal);
        b->setFillAmount(0.0f);
    }
}

void FillOverTime::update() {
    elapsed_ = std::min(elapsed_ + Time::deltaTime(), std::max(seconds, 0.0f));
    if (Image* b = bar.get()) b->setFillAmount(std::clamp(filled(), 0.0f, 1.0f));
}
