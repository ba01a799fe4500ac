#include "engine/render/detail/HighlightReach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using engine::Vector3;
using engine::detail::HighlightInReach;

namespace {

// The toon surface's highlight as its shader computes it: 0 exactly where it is left out.
float Highlight(Vector3 n, Vector3 toEye, Vector3 sunDirection) {
    const auto smoothstep = [](float e0, float e1, float x) {
        const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
        return t * t * (3 - 2 * t);
    };
    const Vector3 h = (toEye - sunDirection).normalized();
    return smoothstep(0.955f, 0.965f, Vector3::Dot(n, h)) *
           smoothstep(0.30f, 0.36f, Vector3::Dot(n, -sunDirection));
}

// Faces are judged by the sun mirrored in them, the light they are in, and how far the faces
// spread as seen from the eye.
TEST(HighlightReach, AFaceCatchesTheHighlightOnlyNearTheSunMirroredInIt) {
    const Vector3 up{0, 1, 0};
    const Vector3 sun = Vector3(0, -0.8f, 0.6f).normalized(); // mirrored in a floor: up and along +z
    struct Case {
        const char* name;
        Vector3 n, centre;
        float radius;
        Vector3 eye;
        bool inReach;
    };
    const Case cases[] = {
        {"floor, eye along the mirrored sun", up, {}, 0.5f, Vector3(0, 8, 6), true},
        {"floor, eye with the sun at its back", up, {}, 0.5f, Vector3(0, 8, -6), false},
        {"floor, eye 50 degrees off the mirrored sun",
         up,
         {},
         0.5f,
         Vector3(8, 6, 3).normalized() * 10,
         false},
        {"a wide floor reaches that eye", up, {}, 8.0f, Vector3(8, 6, 3).normalized() * 10, true},
        {"the eye among the faces", up, {}, 3.0f, Vector3(0, 1, -2), true},
        {"a face turned from the sun, eye along its mirror", {0, 0, 1}, {}, 0.5f, Vector3(0, 8, -6), false},
        {"a wall in full light, eye 21 degrees off its mirror",
         Vector3(0, 0.6f, -0.8f).normalized(),
         {},
         0.5f,
         Vector3(0, 0, -10),
         true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HighlightInReach(c.n, c.centre, c.radius, c.eye, sun), c.inReach) << c.name;
}

// Left out means zero: over many faces, suns and eyes, wherever a face is judged out of reach
// the shader's highlight is exactly 0 at every point of it.
TEST(HighlightReach, AFaceOutOfReachHasNoHighlightAnywhere) {
    std::mt19937 rng(17);
    std::normal_distribution<float> gauss;
    std::uniform_real_distribution<float> unit(0, 1);
    const auto direction = [&] {
        Vector3 v{gauss(rng), gauss(rng), gauss(rng)};
        return v.normalized();
    };
    int outOfReach = 0, lit = 0;
    for (int i = 0; i < 20000; ++i) {
        const Vector3 n = direction(), sun = direction();
        const Vector3 centre = direction() * (unit(rng) * 3);
        const float radius = unit(rng) * 2;
        const Vector3 eye = centre + direction() * (radius + 0.5f + unit(rng) * 10);
        if (HighlightInReach(n, centre, radius, eye, sun)) continue;
        ++outOfReach;
        for (int k = 0; k < 8; ++k) {
            const Vector3 point = centre + direction() * (radius * std::cbrt(unit(rng)));
            const float h = Highlight(n, (eye - point).normalized(), sun);
            ASSERT_EQ(h, 0.0f) << "face " << i << " point " << k;
        }
    }
    // The property is not empty: many faces are out of reach, and the samples do light some
    // that are in reach.
    for (int i = 0; i < 20000; ++i) {
        const Vector3 n = direction(), sun = direction(), toEye = direction();
        if (Highlight(n, toEye, sun) > 0) ++lit;
    }
    EXPECT_GT(outOfReach, 5000);
    EXPECT_GT(lit, 10);
}

} // namespace
