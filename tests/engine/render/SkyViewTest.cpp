// What of the sky and the sun a view can show. The sky's screen split at the horizon: every sky
// pixel is drawn by exactly one region, the one with clouds exactly where the view points above
// the horizon and the other exactly where it points below, and the two regions meet on the very
// same corners. The sun's glow and the water's
// glint: left out only of views where they would not show.
#include "engine/math/Mathf.h"
#include "engine/render/detail/SkySplit.h"
#include "engine/render/detail/SunReach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace engine;
using engine::detail::SkyRegion;
using engine::detail::SplitSkyAtHorizon;
using engine::detail::SunGlintInView;
using engine::detail::SunGlowInView;
using engine::detail::ViewDirection;

constexpr float kFov = 55.0f, kAspect = 1080.0f / 1920.0f;

bool Inside(const SkyRegion& r, Vector2 p) {
    if (r.count < 3) return false;
    float sign = 0;
    for (int i = 0; i < r.count; ++i) {
        const Vector2 a = r.corners[i], b = r.corners[(i + 1) % r.count];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross == 0) continue;
        if (sign == 0) sign = cross;
        if ((cross > 0) != (sign > 0)) return false;
    }
    return true;
}

float ViewHeight(const Matrix4x4& inverse, Vector3 eye, Vector2 p) {
    return ViewDirection(inverse, eye, p).y;
}

TEST(SkySplit, EachPointOfTheScreenIsInOneRegionOfItsSideWithCloudsExactlyAboveTheHorizon) {
    struct Case {
        const char* name;
        Vector3 euler; // degrees: pitch (down is positive), yaw, roll
        int drawnRegions;
    };
    const Case cases[] = {
        {"level: the horizon across the middle", {0, 0, 0}, 2},
        {"20 degrees down: the horizon near the top", {20, 0, 0}, 2},
        {"looking up: all above", {-40, 30, 0}, 1},
        {"looking down: all below", {70, 0, 0}, 1},
        {"rolled: the horizon crosses a corner", {5, -20, 35}, 2},
        {"upside down", {10, 0, 180}, 2},
    };
    const Vector3 eye{3, 7.5f, -10};
    for (const Case& c : cases) {
        const Matrix4x4 vp = Matrix4x4::Perspective(kFov, kAspect, 0.3f, 1000.0f) *
                             Matrix4x4::View(eye, Quaternion::Euler(c.euler));
        const Matrix4x4 inverse = vp.inverse();
        const auto regions = SplitSkyAtHorizon(vp, eye, true);
        EXPECT_EQ((regions[0].count >= 3) + (regions[1].count >= 3), c.drawnRegions) << c.name;
        int checked = 0;
        for (int i = 0; i <= 40; ++i)
            for (int j = 0; j <= 40; ++j) {
                const Vector2 p{-0.99f + 0.0495f * i, -0.99f + 0.0495f * j};
                const float height = ViewHeight(inverse, eye, p);
                if (std::fabs(height) < 1e-3f) continue; // on the horizon itself either will do
                const bool inAbove = Inside(regions[0], p), inBelow = Inside(regions[1], p);
                ASSERT_NE(inAbove, inBelow) << c.name << " at " << p.x << ", " << p.y;
                const SkyRegion& r = inAbove ? regions[0] : regions[1];
                ASSERT_EQ(r.clouds, height > 0) << c.name << " at " << p.x << ", " << p.y;
                ASSERT_EQ(r.below, height < 0) << c.name << " at " << p.x << ", " << p.y;
                ++checked;
            }
        EXPECT_GT(checked, 1600) << c.name;
    }
}

TEST(SkySplit, TheTwoRegionsShareTheirCornersOnTheHorizon) {
    const Vector3 eye{0, 2, 0};
    for (float roll : {0.0f, 20.0f, -35.0f, 60.0f}) {
        const Matrix4x4 vp = Matrix4x4::Perspective(kFov, kAspect, 0.3f, 1000.0f) *
                             Matrix4x4::View(eye, Quaternion::Euler(5, 0, roll));
        const auto regions = SplitSkyAtHorizon(vp, eye, true);
        int shared = 0;
        for (int i = 0; i < regions[0].count; ++i) {
            const Vector2 a = regions[0].corners[i];
            if (std::fabs(a.x) == 1 && std::fabs(a.y) == 1) continue; // a corner of the screen
            bool found = false;
            for (int j = 0; j < regions[1].count; ++j)
                found = found || (regions[1].corners[j].x == a.x && regions[1].corners[j].y == a.y);
            EXPECT_TRUE(found) << "roll " << roll << ": " << a.x << ", " << a.y << " only above";
            ++shared;
        }
        EXPECT_EQ(shared, 2) << "roll " << roll;
    }
}

TEST(SkySplit, WithoutCloudsOneTriangleWithoutCloudsCoversTheScreen) {
    const Vector3 eye{0, 2, 0};
    const Matrix4x4 vp = Matrix4x4::Perspective(kFov, kAspect, 0.3f, 1000.0f) *
                         Matrix4x4::View(eye, Quaternion::Euler(-10, 0, 0));
    const auto regions = SplitSkyAtHorizon(vp, eye, false);
    ASSERT_EQ(regions[0].count + regions[1].count, 3);
    const SkyRegion& r = regions[0].count ? regions[0] : regions[1];
    EXPECT_FALSE(r.clouds);
    EXPECT_FALSE(r.below); // on both sides of the horizon
    for (Vector2 corner : {Vector2{-1, -1}, Vector2{1, -1}, Vector2{1, 1}, Vector2{-1, 1}, Vector2{0, 0}})
        EXPECT_TRUE(Inside(r, corner)) << corner.x << ", " << corner.y;
}

// The sun's disc and glow are left out only of views where the glow would add under a quarter
// of a colour level (the sky's glow is 0.18 * cos^12 of the angle from the sun) to every pixel.
TEST(SunReach, TheSkysSunIsLeftOutOnlyWhereItsGlowCannotReachTheView) {
    const Vector3 eye{0, 2, 0};
    int leftOut = 0, kept = 0;
    for (Vector3 euler : {Vector3{10, 0, 0}, Vector3{-20, 45, 0}, Vector3{35, -120, 15}}) {
        const Matrix4x4 vp = Matrix4x4::Perspective(kFov, kAspect, 0.3f, 1000.0f) *
                             Matrix4x4::View(eye, Quaternion::Euler(euler));
        const Matrix4x4 inverse = vp.inverse();
        const Vector3 forward = Quaternion::Euler(euler) * Vector3::forward();
        EXPECT_TRUE(SunGlowInView(vp, eye, -forward)) << "the sun straight ahead";
        EXPECT_FALSE(SunGlowInView(vp, eye, forward)) << "the sun straight behind";
        for (int elevation = -80; elevation <= 80; elevation += 10)
            for (int azimuth = 0; azimuth < 360; azimuth += 10) {
                const Vector3 light =
                    -(Quaternion::Euler(static_cast<float>(-elevation), static_cast<float>(azimuth), 0) *
                      Vector3::forward());
                float glow = 0;
                for (int i = 0; i <= 20; ++i)
                    for (int j = 0; j <= 20; ++j) {
                        const Vector2 p{-1.0f + 0.1f * i, -1.0f + 0.1f * j};
                        const float c = std::max(Vector3::Dot(ViewDirection(inverse, eye, p), -light), 0.0f);
                        glow = std::max(glow, 0.18f * std::pow(c, 12.0f));
                    }
                const bool inView = SunGlowInView(vp, eye, light);
                if (glow > 1.0f / 1024) {
                    ASSERT_TRUE(inView) << "glow " << glow << " at " << elevation << ", " << azimuth;
                }
                ++(inView ? kept : leftOut);
            }
    }
    EXPECT_GT(leftOut, kept / 2); // most suns of the sphere are out of a view's reach
}

// The water's glint (smoothstep from 0.97 of the normal against the half-way vector of the view
// and the sun) is left out only of views where no normal the waves can tilt to would reach it.
TEST(SunReach, TheWatersGlintIsLeftOutOnlyWhereNoWaveCanCatchTheSun) {
    const Vector3 eye{0, 6, -10};
    int leftOut = 0, kept = 0;
    // Normals tilted as far as the waves can, all round, and straight up.
    std::vector<Vector3> normals{Vector3::up()};
    for (int a = 0; a < 360; a += 30)
        normals.push_back((Quaternion::Euler(0, static_cast<float>(a), 0) *
                           Quaternion::Euler(engine::detail::kWaterTilt * 0.95f * Mathf::Rad2Deg, 0, 0) *
                           Vector3::up()));
    for (Vector3 euler : {Vector3{40, 0, 0}, Vector3{20, 60, 0}, Vector3{60, -150, 10}}) {
        const Matrix4x4 vp = Matrix4x4::Perspective(kFov, kAspect, 0.3f, 1000.0f) *
                             Matrix4x4::View(eye, Quaternion::Euler(euler));
        const Matrix4x4 inverse = vp.inverse();
        for (int elevation = 5; elevation <= 85; elevation += 10)
            for (int azimuth = 0; azimuth < 360; azimuth += 10) {
                const Vector3 light =
                    -(Quaternion::Euler(static_cast<float>(-elevation), static_cast<float>(azimuth), 0) *
                      Vector3::forward());
                float best = -1;
                for (int i = 0; i <= 20; ++i)
                    for (int j = 0; j <= 20; ++j) {
                        const Vector3 v = -ViewDirection(inverse, eye, {-1.0f + 0.1f * i, -1.0f + 0.1f * j});
                        const Vector3 h = (v - light).normalized();
                        for (Vector3 n : normals)
                            best = std::max(best, Vector3::Dot(n, h));
                    }
                const bool inView = SunGlintInView(vp, eye, light);
                if (elevation == 45 && azimuth == static_cast<int>(euler.y + 540) % 360) {
                    EXPECT_FALSE(inView) << "the sun behind the camera, as in a race";
                }
                if (best > 0.97f) {
                    ASSERT_TRUE(inView) << "glint " << best << " at " << elevation << ", " << azimuth;
                }
                ++(inView ? kept : leftOut);
            }
    }
    EXPECT_GT(leftOut, (leftOut + kept) / 4); // a sun behind or beside the camera never glints
}

} // namespace
