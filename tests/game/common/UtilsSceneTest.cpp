// The studio utilities that reach into the scene: the camera ray onto the z = 0 plane, texture
// rotation and deferred destruction.
#include "engine/app/Harness.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "game/common/TorvikUtils.h"
#include "game/common/Utils.h"

#include <gtest/gtest.h>

namespace {

TEST(TorvikUtilsScene, GetWorldPosMeetsTheZPlaneThroughTheMainCamera) {
    engine::Harness h;
    ASSERT_TRUE(engine::Screen::UseProfile("phone"));
    auto& cam = h.world().CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({3, 2, -10});
    cam.AddComponent<engine::Camera>();
    // The point is the middle of the phone profile's screen, so the ray follows the view axis and
    // meets z = 0 straight ahead, at the camera's own x and y.
    const engine::Vector3 centre = TorvikUtils::GetWorldPos({540, 960, 0});
    EXPECT_NEAR(centre.x, 3, 1e-3);
    EXPECT_NEAR(centre.y, 2, 1e-3);
    EXPECT_NEAR(centre.z, 0, 1e-4);
    const engine::Vector3 corner = TorvikUtils::GetWorldPos({0, 0, 0});
    EXPECT_NEAR(corner.z, 0, 1e-4);
    // Screen coordinates grow to the right and upwards, so the origin lands left of and below the
    // centre.
    EXPECT_LT(corner.x, 3);
    EXPECT_LT(corner.y, 2);

    // Looking along the plane, the ray never meets it: reported, not a division by zero.
    cam.transform().SetEulerAngles({0, 90, 0});
    // Placed at z = 0, the camera's view axis lies within the plane itself, the hardest form of a
    // parallel ray.
    cam.transform().SetPosition({0, 0, 0});
    const engine::Vector3 parallel = TorvikUtils::GetWorldPos({540, 960, 0});
    EXPECT_TRUE(std::isfinite(parallel.x) && std::isfinite(parallel.z));
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "never meets the plane"));
}

// The fallback is a zero vector, which is also a valid position; only the logged error tells the
// two apart.
TEST(TorvikUtilsScene, GetWorldPosWithoutACameraIsReported) {
    engine::Harness h;
    EXPECT_EQ(TorvikUtils::GetWorldPos({1, 1, 0}), engine::Vector3{});
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "no main camera"));
}

TEST(TorvikUtilsScene, RotateTextureTurnsTheImageAQuarter) {
    // 2 wide, 1 high: red then blue. Counter-clockwise, red ends on top of a 1 x 2 image.
    engine::Texture2D image(2, 1);
    image.SetPixel(0, 0, engine::Color::red());
    image.SetPixel(1, 0, engine::Color::blue());
    auto ccw = TorvikUtils::rotateTexture(image, false);
    // Width and height change places. The counter-clockwise turn keeps the order of the two pixels
    // along y, and the clockwise one reverses it.
    ASSERT_EQ(ccw->width(), 1);
    ASSERT_EQ(ccw->height(), 2);
    EXPECT_EQ(ccw->GetPixel(0, 0), engine::Color::red());
    EXPECT_EQ(ccw->GetPixel(0, 1), engine::Color::blue());
    auto cw = TorvikUtils::rotateTexture(image, true);
    EXPECT_EQ(cw->GetPixel(0, 0), engine::Color::blue());
    EXPECT_EQ(cw->GetPixel(0, 1), engine::Color::red());
}

TEST(UtilsScene, SafeDestroyIsDeferredAndReturnsNull) {
    engine::Harness h;
    auto& node = h.world().CreateObject("Node");
    // An empty component, needed only because SafeDestroyNode takes a component and destroys the
    // object that owns it.
    struct Marker : engine::Component {};
    auto& marker = node.AddComponent<Marker>();
    auto& other = h.world().CreateObject("Other");
    // These references turn false once their object is gone, so the checks after the step never
    // touch a destroyed object.
    engine::Ref<engine::GameObject> nodeRef(node), otherRef(other);

    // The null result is meant to be assigned over the caller's pointer, so that it does not
    // dangle after the frame.
    Marker* cleared = Utils::SafeDestroyNode(&marker);
    EXPECT_EQ(cleared, nullptr);
    EXPECT_TRUE(nodeRef) << "destroyed at the end of the frame";
    EXPECT_EQ(Utils::SafeDestroy(&other), nullptr);
    // A null argument is accepted. The type is spelled out because it cannot be deduced from
    // nullptr.
    EXPECT_EQ(Utils::SafeDestroy<engine::GameObject>(nullptr), nullptr);
    // Finishing a frame carries out the pending destructions.
    h.Step();
    EXPECT_FALSE(nodeRef);
    EXPECT_FALSE(otherRef);
}

} // namespace
