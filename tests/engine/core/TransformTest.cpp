/*
 * Pins down the conventions of the engine's basic services: rotation order and handedness, parent
 * and child transforms, seeded random numbers, and colour markup in log lines. Rotations are
 * judged by where they send a vector or by the angle between them, with small tolerances for float
 * error. The hierarchy test moves one child through several parents, and each step starts from the
 * pose the last one left. The random and log tests use global state, so they seed the generator
 * themselves and turn the console back on when done.
 */
#include "engine/core/Core.h"
#include "engine/math/Math.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace engine;

namespace {

// Compares each axis by itself, with an absolute tolerance that suits coordinates of the modest
// size used here.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Rotation, EulerAppliesZThenXThenYInALeftHandedFrame) {
    struct Case {
        Vector3 euler, in, out;
    };
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},
        {{0, 0, 90}, Vector3::right(), Vector3::up()},
        // Z first, then X: right -> up (Z 90) -> forward (X 90).
        {{90, 0, 90}, Vector3::right(), Vector3::forward()},
        // X first, then Y: forward -> down (X 90) stays down under Y.
        {{90, 90, 0}, Vector3::forward(), Vector3::down()},
    };
    for (const Case& c : cases)
        ExpectNear(Quaternion::Euler(c.euler) * c.in, c.out);
}

TEST(Rotation, EulerAnglesRoundTrip) {
    const Vector3 angles[] = {{10, 20, 30}, {-30, 200, 45}, {89, 0, 0}, {0, 359, 1}, {45, 90, 135}};
    for (Vector3 e : angles) {
        Quaternion q = Quaternion::Euler(e);
        // The rotations are compared, not the angles, because several angle triples describe the
        // same rotation: -30 and 330 degrees about X, for instance. The limit is in degrees.
        Quaternion back = Quaternion::Euler(q.eulerAngles());
        EXPECT_LT(Quaternion::Angle(q, back), 0.05f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Rotation, LookRotationPointsForwardAlongTheDirection) {
    // The inputs need not be of unit length, which is why the expected side is normalized. The
    // last one points almost straight down, close to the line of the up axis.
    const Vector3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, -1, 0.01f}};
    for (Vector3 d : dirs)
        ExpectNear(Quaternion::LookRotation(d) * Vector3::forward(), d.normalized());
}

TEST(TransformHierarchy, WorldPoseComposesAndReparentingKeepsIt) {
    SimulatedClock clock;
    World world(clock);
    auto& parent = world.CreateObject("P");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    auto& child = world.CreateObject("C", &parent.transform());
    child.transform().SetLocalPosition({0, 0, 1});
    // The parent's scale turns (0, 0, 1) into (0, 0, 2), its 90 degree yaw swings that to (2, 0,
    // 0), and its position adds (10, 0, 0).
    ExpectNear(child.transform().position(), {12, 0, 0});
    ExpectNear(child.transform().forward(), Vector3::right());

    child.transform().SetPosition({0, 5, 0});
    ExpectNear(child.transform().position(), {0, 5, 0});

    auto& other = world.CreateObject("O");
    other.transform().SetPosition({-3, 0, 0});
    // Passing true keeps the world pose, so the local values are worked out anew for the
    // unrotated, unscaled parent.
    child.transform().SetParent(&other.transform(), true);
    ExpectNear(child.transform().position(), {0, 5, 0});
    ExpectNear(child.transform().lossyScale(), {2, 2, 2}); // world scale kept too
    EXPECT_EQ(other.transform().Find("C"), &child.transform());
    EXPECT_EQ(parent.transform().childCount(), 0);

    child.transform().SetParent(&parent.transform(), false);
    // Passing false keeps the local values instead. Under O at (-3, 0, 0), a world position of (0,
    // 5, 0) was local (3, 5, 0), and those numbers now apply under P.
    ExpectNear(child.transform().localPosition(), {3, 5, 0});
    // A cycle is refused.
    parent.transform().SetParent(&child.transform());
    // P is still the child's parent, so taking the child as its own parent would close a loop. The
    // call leaves P at the top level.
    EXPECT_EQ(parent.transform().parent(), nullptr);
}

TEST(RandomSource, RangesAndSeeds) {
    Random::InitState(7);
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "the maximum of an integer range is exclusive";
        sawMin |= v == 0;
        // Float arguments choose the other overload, where the maximum itself is allowed, unlike
        // the integer one.
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin);
    // An empty integer range gives back its minimum.
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::InitState(42);
    // Reseeding with the same value must restart the sequence, so the first draw repeats.
    int a = Random::Range(0, 1000000);
    Random::InitState(42);
    EXPECT_EQ(Random::Range(0, 1000000), a);
}

TEST(LogMarkup, ColourTagsBecomeTerminalColourOrAreStripped) {
    const std::string m = "<color=#FF0000>Is Ipad: False</color> done";
    EXPECT_EQ(Log::StripMarkup(m), "Is Ipad: False done");
    // The hex pairs FF, 00, 00 become the decimal values 255;0;0 of a 24-bit terminal colour, and
    // the closing tag becomes a reset.
    EXPECT_EQ(Log::MarkupToAnsi(m), "\033[38;2;255;0;0mIs Ipad: False\033[0m done");
    EXPECT_EQ(Log::StripMarkup("a < b <color"), "a < b <color") << "text that only looks like a tag is kept";
}

TEST(LogMarkup, FileGetsPlainTextAndCaptureGetsTheLine) {
    LogCapture cap;
    std::string path = ::testing::TempDir() + "kwimbo-log-test/kwimbo.log";
    // Removes what an earlier run left, so the first line read below comes from this run.
    std::remove(path.c_str());
    ASSERT_TRUE(Log::OpenFile(path));
    Log::SetConsoleEnabled(false);
    Log::Warning("<color=#00B6FF>[Analytics Module] </color>hello");
    Log::SetConsoleEnabled(true);
    // Closed before reading, so the line has reached the file.
    Log::CloseFile();
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "hello"));
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "[warning] [Analytics Module] hello");
}

} // namespace
