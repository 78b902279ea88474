/*
 * Holds process-wide display settings in file-level variables, which start at normal size with
 * both options off. Setters notify nobody, so a change shows when a reader next asks.
 */
#include "engine/ui/accessibility.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

namespace {
float g_textScale = 1.0f;
bool g_reducedMotion = false;
bool g_colourSafe = false;
} // namespace

float Accessibility::textScale() {
    return g_textScale;
}

void Accessibility::setTextScale(float scale) {
    // NaN would pass through std::clamp, whose comparisons it fails, so the old scale stays.
    if (std::isnan(scale)) return;
    g_textScale = std::clamp(scale, 1.0f, 1.5f);
}

bool Accessibility::reducedMotion() {
    return g_reducedMotion;
}

void Accessibility::setReducedMotion(bool on) {
    g_reducedMotion = on;
}

bool Accessibility::colourSafe() {
    return g_colourSafe;
}

void Accessibility::setColourSafe(bool on) {
    g_colourSafe = on;
}

Color Accessibility::safeColour(int index) {
    static const Color kSet[] = {
        {0.90f, 0.62f, 0.00f, 1}, // orange
        {0.34f, 0.71f, 0.91f, 1}, // sky blue
        {0.00f, 0.62f, 0.45f, 1}, // bluish green
        {0.94f, 0.89f, 0.26f, 1}, // yellow
        {0.00f, 0.45f, 0.70f, 1}, // blue
        {0.84f, 0.37f, 0.00f, 1}, // vermilion
        {0.80f, 0.47f, 0.65f, 1}, // reddish purple
        {1.00f, 1.00f, 1.00f, 1}, // white
    };
    const int n = static_cast<int>(std::size(kSet));
    // A C++ remainder keeps the dividend's sign: index -1 gives -1, then 7 once n is added; index
    // 8 gives 0.
    return kSet[((index % n) + n) % n];
}

} // namespace engine
