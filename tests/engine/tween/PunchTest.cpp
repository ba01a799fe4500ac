/*
 * Exercises punch tweens, which push a scale, position or rotation away from its start and bring
 * it back. Scale punches are mostly stepped by RunScaleX and judged by the peak and lowest point
 * of the recorded curve; the other tests watch the transform directly. Ends are compared with
 * exact equality, since a punch must leave no drift behind.
 */
#include "TweenFixture.h"

#include <algorithm>
#include <vector>

using namespace engine;

namespace {

struct PunchTest : TweenFixture {
    /// Runs frames of `dt` until `t` ends; returns the x of the local scale after each frame.
    std::vector<float> RunScaleX(Tween t, Transform& tr, float dt) {
        std::vector<float> xs;
        // The cap of 10000 frames keeps a punch that fails to end from hanging the test.
        for (int i = 0; i < 10000 && t.IsActive(); ++i) {
            Frame(dt);
            xs.push_back(tr.localScale().x);
        }
        return xs;
    }
};

TEST_F(PunchTest, BumperPunchSwingsOutOnceAndLandsExactlyOnItsStart) {
    // Bumper: scale punch (0.3, 0.3, 0.3), 0.15 s, vibrato 10, elasticity 1. With so short a
    // punch the value swings out to start + punch in the first third and comes back.
    Transform& bumper = NewTransform("Bumper");
    Tween t = Tween::PunchScale(bumper, {0.3f, 0.3f, 0.3f}, 0.15f, 10, 1.0f);
    const std::vector<float> xs = RunScaleX(t, bumper, 0.15f / 60.0f);
    // About 60 frames are expected. The margin allows for rounding, and the assertion stops the
    // test before max_element is dereferenced on an empty vector.
    ASSERT_GT(xs.size(), 50u);
    const float peak = *std::max_element(xs.begin(), xs.end());
    EXPECT_NEAR(peak, 1.3f, 1e-3f);
    const size_t peakAt = std::max_element(xs.begin(), xs.end()) - xs.begin();
    // peakAt counts from 0, so entry 19 holds the value after 20 of 60 frames, a third of the
    // punch. The tolerance is just over one frame (1/60 = 0.0167).
    EXPECT_NEAR(static_cast<float>(peakAt + 1) / 60.0f, 1.0f / 3.0f, 0.02f);
    EXPECT_GE(*std::min_element(xs.begin(), xs.end()), 1.0f);
    EXPECT_EQ(bumper.localScale(), Vector3::one());
}

TEST_F(PunchTest, VibratoSwingsAroundTheStartAndDiesDown) {
    Transform& tr = NewTransform();
    Tween t = Tween::PunchScale(tr, {0.5f, 0.5f, 0.5f}, 1.0f, 10, 1.0f);
    const std::vector<float> xs = RunScaleX(t, tr, 1.0f / 200.0f);
    const auto half = xs.begin() + xs.size() / 2;
    const float early = *std::max_element(xs.begin(), half) - 1.0f;
    const float late = *std::max_element(half, xs.end()) - 1.0f;
    EXPECT_NEAR(early, 0.5f, 0.02f);
    // With an early peak of 0.5 the second half has to stay under 0.3.
    EXPECT_LT(late, early * 0.6f) << "the swings shrink";
    EXPECT_LT(*std::min_element(xs.begin(), xs.end()), 0.7f) << "it swings below the start too";
    EXPECT_EQ(tr.localScale(), Vector3::one());
}

TEST_F(PunchTest, ElasticityZeroNeverSwingsBackPastTheStart) {
    Transform& tr = NewTransform();
    Tween t = Tween::PunchScale(tr, {0.5f, 0.5f, 0.5f}, 1.0f, 10, 0.0f);
    const std::vector<float> xs = RunScaleX(t, tr, 1.0f / 200.0f);
    EXPECT_GE(*std::min_element(xs.begin(), xs.end()), 1.0f);
    EXPECT_EQ(tr.localScale(), Vector3::one());
}

TEST_F(PunchTest, PanelPunchWithVibratoZero) {
    // A panel's open: (0.1, 0.1, 0.1) over the fade time, vibrato 0, elasticity 1, after a delay.
    Transform& panel = NewTransform("Panel");
    Tween t = Tween::PunchScale(panel, {0.1f, 0.1f, 0.1f}, 0.6f, 0, 1.0f).SetDelay(0.25f);
    // Two frames of 0.125 s use up the delay exactly, so the punch stands at elapsed 0.
    Frames(2);
    EXPECT_EQ(panel.localScale(), Vector3::one());
    const std::vector<float> xs = RunScaleX(t, panel, 0.01f);
    EXPECT_NEAR(*std::max_element(xs.begin(), xs.end()), 1.1f, 1e-3f);
    EXPECT_GE(*std::min_element(xs.begin(), xs.end()), 1.0f);
    EXPECT_EQ(panel.localScale(), Vector3::one());
}

TEST_F(PunchTest, PositionAndRotationPunchesEndExactlyWhereTheyStarted) {
    Transform& tr = NewTransform();
    tr.SetLocalPosition({1.25f, -3.5f, 7.1f});
    tr.SetLocalEulerAngles({10, 20, 30});
    const Vector3 p0 = tr.localPosition();
    const Quaternion q0 = tr.localRotation();
    Tween::PunchPosition(tr, {0, 2, 0}, 0.7f, 8, 0.5f);
    Tween r = Tween::PunchRotation(tr, {0, 0, 45}, 0.7f, 8, 0.5f);
    bool moved = false;
    while (r.IsActive()) {
        Frame(0.013f);
        moved = moved || tr.localPosition().y != p0.y;
    }
    // The loop waits for the rotation alone; one more frame gives the position punch, of equal
    // length, time to finish too.
    Frame(0.013f);
    EXPECT_TRUE(moved);
    EXPECT_EQ(tr.localPosition(), p0);
    EXPECT_EQ(tr.localRotation(), q0);
}

TEST_F(PunchTest, RepeatedBumpRestartsFromTheResetScale) {
    Transform& bumper = NewTransform("Bumper");
    Tween punch = Tween::PunchScale(bumper, {0.3f, 0.3f, 0.3f}, 0.15f);
    Frame(0.025f);
    EXPECT_GT(bumper.localScale().x, 1.0f);
    punch.Kill();
    // Kill leaves the scale part of the way out; without this reset the new punch would take that
    // as its start and return to it.
    bumper.SetLocalScale(Vector3::one());
    punch = Tween::PunchScale(bumper, {0.3f, 0.3f, 0.3f}, 0.15f);
    for (int i = 0; i < 6; ++i)
        Frame(0.025f);
    EXPECT_FALSE(punch.IsActive());
    EXPECT_EQ(bumper.localScale(), Vector3::one());
}

} // namespace
