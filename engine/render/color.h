/*
 * Provides float colour arithmetic and the conversion to and from 8-bit pixels. The operators do
 * not clamp, so intermediate results may leave 0..1; toByte() brings them back into range when a
 * pixel is made.
 */
#pragma once
// Linear RGBA colour with components in 0..1, and its 8-bit pixel form.
//
// Header-only on purpose: animation gradients, materials and the user
// interface all speak it without linking one another.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color yellow() { return {1.0f, 0.92f, 0.016f, 1.0f}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }

    // Alpha takes part like the other components: white plus white has alpha 2.
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    // Component-wise: tints a colour by another.
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
    constexpr Color operator/(float k) const { return {r / k, g / k, b / k, a / k}; }
    constexpr Color& operator+=(const Color& o) { return *this = *this + o; }
    // Compares the floats exactly, so colours that differ only by rounding are unequal.
    constexpr bool operator==(const Color&) const = default;
};

// t is clamped to 0..1.
inline Color lerp(const Color& from, const Color& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Relies on differences being allowed below zero: 0.8 to 0.2 at t 0.5 is 0.8 - 0.3 = 0.5.
    return from + (to - from) * t;
}

struct Rgba8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
    constexpr bool operator==(const Rgba8&) const = default;
};

inline std::uint8_t toByte(float v) {
    if (!(v > 0.0f)) return 0; // also NaN
    // Without this check 1.2 would become 306 and wrap to 50 in a byte.
    if (v >= 1.0f) return 255;
    // Rounds to nearest rather than truncating: 0.5 gives 127.5, stored as 128.
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

inline Rgba8 toRgba8(const Color& c) {
    return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
}

inline Color toColor(const Rgba8& p) {
    // Dividing by 255 makes a full byte exactly 1, and toRgba8() gets the same bytes back.
    return {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f};
}

} // namespace engine
