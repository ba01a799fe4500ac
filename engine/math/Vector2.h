/*
 * Small value type whose operators and helpers return new vectors; only the compound assignments
 * change the object they are called on.
 */
#pragma once
/// 2D vector of floats (screen pixels, UI units or ground-plane coordinates).
#include <cmath>

namespace engine {

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 left() { return {-1, 0}; }
    static constexpr Vector2 right() { return {1, 0}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // The divisor must not be zero; normalized tests the length before it divides.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Compares components exactly, with no tolerance, so results of rounding arithmetic may differ
    // from the expected value.
    constexpr bool operator==(const Vector2&) const = default;

    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Avoids the square root; compare it with a squared distance.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    // A length of 1e-5 or less gives the zero vector instead of a division by almost nothing. (3,
    // 4) has length 5 and gives (0.6, 0.8).
    Vector2 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? *this / m : Vector2{};
    }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        // Clamping keeps the result between the ends: t = 1.5 gives b.
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return a + (b - a) * t;
    }
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    /// Unsigned angle in degrees between two vectors.
    static float Angle(Vector2 from, Vector2 to) {
        float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        // A zero vector has no direction, so its angle to anything is reported as 0.
        if (d < 1e-15f) return 0.0f;
        float c = Dot(from, to) / d;
        // Rounding can push the cosine just past 1, where acos would return NaN. For (1, 0) and
        // (1, 1) it is 0.7071, giving 45 degrees.
        c = c < -1 ? -1 : (c > 1 ? 1 : c);
        return std::acos(c) * 57.29577951308232f;
    }
};

constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

} // namespace engine
