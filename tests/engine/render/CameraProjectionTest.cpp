/*
 * Checks how Camera converts between world points, screen pixels, viewport coordinates and rays.
 * Each test starts from the same fixture, a portrait screen and a camera that is both moved and
 * turned, so a conversion that ignored position or rotation would fail. Expected values come from
 * geometry or from converting a point there and back.
 */
#include "engine/app/Harness.h"
#include "engine/core/Core.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct CameraFixture : ::testing::Test {
    Harness h;
    Camera* cam = nullptr;
    void SetUp() override {
        // The screen size is global and one test below changes it, so it is set again before each
        // test.
        Screen::SetSize(600, 1200);
        GameObject& go = h.world().CreateObject("Cam");
        go.transform().SetPosition({1, 2, -5});
        go.transform().SetEulerAngles({20, 30, 0});
        cam = &go.AddComponent<Camera>();
        cam->fieldOfView = 50;
    }
};

TEST_F(CameraFixture, ScreenOriginIsBottomLeftWithYUp) {
    const Transform& t = cam->transform();
    const Vector3 ahead = t.position() + t.forward() * 10;
    const Vector3 centre = cam->WorldToScreenPoint(ahead);
    EXPECT_NEAR(centre.x, 300, 1e-2f);
    EXPECT_NEAR(centre.y, 600, 1e-2f);
    // The z of a screen point is its distance along the view axis in world units, here the 10
    // units walked forward.
    EXPECT_NEAR(centre.z, 10, 1e-3f);
    const Vector3 upRight = cam->WorldToScreenPoint(ahead + t.up() * 1 + t.right() * 1);
    EXPECT_GT(upRight.x, 300);
    EXPECT_GT(upRight.y, 600);
    // The top edge of the view: half the field of view above the axis.
    const float halfHeight = 10 * std::tan(25 * Mathf::Deg2Rad);
    // Half of the 50 degree field of view is 25 degrees, and 10 * tan(25°) is about 4.66 units up
    // at distance 10. That point lies on the top edge: y = 1200 in pixels, 1 in the viewport.
    EXPECT_NEAR(cam->WorldToScreenPoint(ahead + t.up() * halfHeight).y, 1200, 0.1f);
    EXPECT_NEAR(cam->WorldToViewportPoint(ahead + t.up() * halfHeight).y, 1.0f, 1e-4f);
}

TEST_F(CameraFixture, ScreenAndWorldPointsRoundTrip) {
    const Vector3 samples[] = {{0, 0, 1}, {600, 1200, 50}, {123, 456, 7.5f}, {300, 600, 0.3f}};
    for (const Vector3& s : samples) {
        const Vector3 w = cam->ScreenToWorldPoint(s);
        const Vector3 back = cam->WorldToScreenPoint(w);
        EXPECT_NEAR(back.x, s.x, 1e-2f);
        EXPECT_NEAR(back.y, s.y, 1e-2f);
        EXPECT_NEAR(back.z, s.z, 1e-3f);
    }
}

TEST_F(CameraFixture, RaysStartOnTheNearPlaneAndPassThroughThePixel) {
    const Ray centre = cam->ScreenPointToRay(Vector2{300, 600});
    EXPECT_GT(Vector3::Dot(centre.direction, cam->transform().forward()), 0.99999f);
    // Projected onto the forward axis, because only the depth of the origin equals nearClipPlane.
    EXPECT_NEAR(Vector3::Dot(centre.origin - cam->transform().position(), cam->transform().forward()),
                cam->nearClipPlane, 1e-4f);
    const Ray corner = cam->ScreenPointToRay(Vector2{0, 0});
    // Every point of the ray falls on the same pixel, so the distance of 20 is arbitrary.
    const Vector3 onRay = corner.GetPoint(20);
    const Vector3 s = cam->WorldToScreenPoint(onRay);
    EXPECT_NEAR(s.x, 0, 0.05f);
    EXPECT_NEAR(s.y, 0, 0.05f);
    EXPECT_NEAR(corner.direction.magnitude(), 1.0f, 1e-5f);
}

TEST_F(CameraFixture, ProjectionFollowsTheScreenAspect) {
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5f);
    Screen::SetSize(1200, 600);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    const Matrix4x4 p = cam->projectionMatrix();
    // The horizontal scale is the vertical one divided by the aspect, so their ratio gives 1200 /
    // 600 = 2.
    EXPECT_NEAR(p.at(1, 1) / p.at(0, 0), 2.0f, 1e-5f);
}

} // namespace
