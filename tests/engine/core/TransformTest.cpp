/*
 * Checks rotations, the transform hierarchy, seeded random draws and log markup against values
 * worked out by hand or against a second run of the same steps. The hierarchy tests build objects
 * in a local World and read poses back through their transforms, so each test starts with an empty
 * scene. Random and Log are reached through static calls instead, so those tests set the seed or
 * switch the console and file themselves. Direction and pose results mostly go through one
 * tolerance helper, while the stale-pose test demands exact equality.
 */
#include "engine/core/Core.h"
#include "engine/math/Math.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Rotation, EulerAppliesZThenXThenYInALeftHandedFrame) {
    struct Case {
        Vector3 euler, in, out;
    };
    // The last two cases pin the order, since a swapped order gives another answer. For {90, 90,
    // 0}, Y first would turn forward to right, and X would leave it there instead of down.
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
    // Different angle triples can describe one rotation, so the test compares the rebuilt
    // rotations and not the numbers. The set includes angles beyond 180 and an X of 89, close to
    // straight down.
    const Vector3 angles[] = {{10, 20, 30}, {-30, 200, 45}, {89, 0, 0}, {0, 359, 1}, {45, 90, 135}};
    for (Vector3 e : angles) {
        Quaternion q = Quaternion::Euler(e);
        Quaternion back = Quaternion::Euler(q.eulerAngles());
        EXPECT_LT(Quaternion::Angle(q, back), 0.05f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Rotation, LookRotationPointsForwardAlongTheDirection) {
    // {1, 1, 1} is not unit length, which is why the expected value is normalized. The last
    // direction is almost vertical, and {0, 0, -1} is a half turn from forward.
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
    // The local point is scaled, then turned, then moved: (0, 0, 1) becomes (0, 0, 2), Y 90 turns
    // that to (2, 0, 0), and the parent's 10 makes 12.
    ExpectNear(child.transform().position(), {12, 0, 0});
    ExpectNear(child.transform().forward(), Vector3::right());

    // A world position has to be taken back through the parent's move, turn and scale: (0, 5, 0)
    // is stored as local (0, 2.5, -5).
    child.transform().SetPosition({0, 5, 0});
    ExpectNear(child.transform().position(), {0, 5, 0});

    auto& other = world.CreateObject("O");
    other.transform().SetPosition({-3, 0, 0});
    child.transform().SetParent(&other.transform(), true);
    ExpectNear(child.transform().position(), {0, 5, 0});
    ExpectNear(child.transform().lossyScale(), {2, 2, 2}); // world scale kept too
    EXPECT_EQ(other.transform().Find("C"), &child.transform());
    EXPECT_EQ(parent.transform().childCount(), 0);

    // With false the local pose stays and the world pose may jump. Under "O" at x -3 the child's
    // local position was (3, 5, 0), and it keeps those numbers here.
    child.transform().SetParent(&parent.transform(), false);
    ExpectNear(child.transform().localPosition(), {3, 5, 0});
    // A cycle is refused.
    parent.transform().SetParent(&child.transform());
    EXPECT_EQ(parent.transform().parent(), nullptr);
}

TEST(TransformHierarchy, WorldPoseReadBeforeAMoveIsNeverServedAfterIt) {
    // The world pose is kept between reads; every kind of move, of the transform itself or of
    // an ancestor, must be seen by the next read. Each case reads a grandchild's world pose,
    // moves something, and compares the grandchild bit for bit with a twin hierarchy that made
    // the same move without reading anything first.
    SimulatedClock clock;
    World world(clock);
    struct Chain {
        Transform *root, *mid, *leaf;
    };
    // Every call gives a separate chain with the same numbers. The uneven scale on mid above a
    // turned leaf skews the leaf's world matrix, so the comparison covers more than plain moves
    // and turns.
    auto build = [&](const char* name) {
        Chain c;
        c.root = &world.CreateObject(name).transform();
        c.mid = &world.CreateObject("Mid", c.root).transform();
        c.leaf = &world.CreateObject("Leaf", c.mid).transform();
        c.root->SetLocalPosition({1, 2, 3});
        c.root->SetLocalEulerAngles({10, 20, 30});
        c.mid->SetLocalPosition({0, 1, 0});
        c.mid->SetLocalScale({2, 1, 0.5f});
        c.leaf->SetLocalPosition({0.5f, 0, -1});
        c.leaf->SetLocalEulerAngles({0, 45, 0});
        return c;
    };
    // Shared by both chains of every case and never moved itself, so the two get an identical new
    // parent.
    Transform& elsewhere = world.CreateObject("Elsewhere").transform();
    elsewhere.SetLocalPosition({-4, 0, 7});
    elsewhere.SetLocalEulerAngles({0, 0, 60});
    struct Case {
        const char* move;
        void (*apply)(Chain&, Transform& elsewhere);
    };
    const Case cases[] = {
        {"root local position",
         [](Chain& c, Transform&) {
             c.root->SetLocalPosition({5, -1, 2});
         }},
        {"root local rotation",
         [](Chain& c, Transform&) {
             c.root->SetLocalEulerAngles({0, 90, 0});
         }},
        {"mid local scale",
         [](Chain& c, Transform&) {
             // Reaches the leaf through its offset: (0.5, 0, -1) is scaled to (1, 0, -0.5) before
             // the move and to (0.5, 0, -1) after it.
             c.mid->SetLocalScale({1, 3, 1});
         }},
        {"mid world position",
         [](Chain& c, Transform&) {
             c.mid->SetPosition({9, 9, 9});
         }},
        {"mid world rotation",
         [](Chain& c, Transform&) {
             c.mid->SetEulerAngles({30, 0, 0});
         }},
        {"leaf position and rotation",
         [](Chain& c, Transform&) {
             c.leaf->SetPositionAndRotation({1, 1, 1}, Quaternion::Euler({0, 0, 45}));
         }},
        {"mid moved under another parent", [](Chain& c, Transform& e) { c.mid->SetParent(&e, true); }},
        {"mid moved under another parent, local pose kept",
         [](Chain& c, Transform& e) { c.mid->SetParent(&e, false); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.move);
        Chain used = build("Used");
        // Read everything once so any kept value would be stale after the move.
        (void)used.leaf->position();
        (void)used.leaf->rotation();
        (void)used.leaf->worldToLocalMatrix();
        (void)used.mid->worldToLocalMatrix();
        (void)used.mid->rotation();
        k.apply(used, elsewhere);

        Chain fresh = build("Fresh"); // the same move, with nothing read before it
        k.apply(fresh, elsewhere);
        const Matrix4x4 a = used.leaf->localToWorldMatrix(), b = fresh.leaf->localToWorldMatrix();
        const Matrix4x4 ai = used.leaf->worldToLocalMatrix(), bi = fresh.leaf->worldToLocalMatrix();
        // Both chains run the same arithmetic on the same inputs, so no tolerance is needed, and a
        // differing bit points to a value kept from before the move.
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(a.m[i], b.m[i]) << "matrix element " << i;
            EXPECT_EQ(ai.m[i], bi.m[i]) << "inverse element " << i;
        }
        EXPECT_TRUE(used.leaf->position() == fresh.leaf->position());
        EXPECT_TRUE(used.leaf->rotation() == fresh.leaf->rotation());
        EXPECT_TRUE(used.mid->rotation() == fresh.mid->rotation());
    }
}

TEST(RandomSource, RangesAndSeeds) {
    Random::InitState(7);
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        // Int arguments pick the range that leaves out its maximum, while the float range below
        // may return it.
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "the maximum of an integer range is exclusive";
        sawMin |= v == 0;
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin);
    // An empty integer range gives its minimum.
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::InitState(42);
    int a = Random::Range(0, 1000000);
    // Setting the same seed again restarts the sequence, so the first draw after it repeats.
    Random::InitState(42);
    EXPECT_EQ(Random::Range(0, 1000000), a);
}

TEST(LogMarkup, ColourTagsBecomeTerminalColourOrAreStripped) {
    const std::string m = "<color=#FF0000>Is Ipad: False</color> done";
    EXPECT_EQ(Log::StripMarkup(m), "Is Ipad: False done");
    // Each hex pair becomes a decimal channel, FF0000 giving 255;0;0, and the closing tag becomes
    // the reset code.
    EXPECT_EQ(Log::MarkupToAnsi(m), "\033[38;2;255;0;0mIs Ipad: False\033[0m done");
    EXPECT_EQ(Log::StripMarkup("a < b <color"), "a < b <color") << "text that only looks like a tag is kept";
}

TEST(LogMarkup, FileGetsPlainTextAndCaptureGetsTheLine) {
    LogCapture cap;
    std::string path = ::testing::TempDir() + "kwimbo-log-test/kwimbo.log";
    // Only the first line is read back below, so a file left by an earlier run must not supply it.
    std::remove(path.c_str());
    ASSERT_TRUE(Log::OpenFile(path));
    Log::SetConsoleEnabled(false);
    Log::Warning("<color=#00B6FF>[Analytics Module] </color>hello");
    Log::SetConsoleEnabled(true);
    // Closed before reading, so the line is not still waiting in a buffer.
    Log::CloseFile();
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "hello"));
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "[warning] [Analytics Module] hello");
}

} // namespace
