/*
 * Compares the easing functions with a table of expected values and with rules that hold for whole
 * groups of curves. The table pins each curve at two points, while the loops over the enum check
 * the ends and the symmetry between in and out curves.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

using engine::Ease;

namespace {

struct EaseCase {
    Ease ease;
    float quarter; // value at t = 0.25
    float half;    // value at t = 0.5
};

// Reference values worked out from the textbook curves (Penner's equations: back overshoot
// 1.70158, elastic period 0.3 (0.45 in-out), bounce 7.5625 / 2.75).
const EaseCase kCases[] = {
    {Ease::Linear, 0.25f, 0.5f},
    {Ease::InSine, 0.0761205f, 0.2928932f},
    {Ease::OutSine, 0.3826834f, 0.7071068f},
    {Ease::InOutSine, 0.1464466f, 0.5f},
    {Ease::InQuad, 0.0625f, 0.25f},
    {Ease::OutQuad, 0.4375f, 0.75f},
    {Ease::InOutQuad, 0.125f, 0.5f},
    {Ease::InCubic, 0.015625f, 0.125f},
    {Ease::OutCubic, 0.578125f, 0.875f},
    {Ease::InOutCubic, 0.0625f, 0.5f},
    {Ease::InQuart, 0.00390625f, 0.0625f},
    {Ease::OutQuart, 0.68359375f, 0.9375f},
    {Ease::InOutQuart, 0.03125f, 0.5f},
    {Ease::InQuint, 0.0009765625f, 0.03125f},
    {Ease::OutQuint, 0.7626953f, 0.96875f},
    {Ease::InOutQuint, 0.015625f, 0.5f},
    {Ease::InExpo, 0.0055243f, 0.03125f},
    {Ease::OutExpo, 0.8232233f, 0.96875f},
    {Ease::InOutExpo, 0.015625f, 0.5f},
    {Ease::InCirc, 0.0317542f, 0.1339746f},
    {Ease::OutCirc, 0.6614378f, 0.8660254f},
    {Ease::InOutCirc, 0.0669873f, 0.5f},
    {Ease::InBack, -0.0641366f, -0.0876975f},
    {Ease::OutBack, 0.8174097f, 1.0876975f},
    {Ease::InOutBack, -0.0996818f, 0.5f},
    {Ease::InElastic, -0.0055243f, -0.015625f},
    {Ease::OutElastic, 0.9116117f, 1.015625f},
    {Ease::InOutElastic, 0.0119694f, 0.5f},
    {Ease::InBounce, 0.0273438f, 0.234375f},
    {Ease::OutBounce, 0.4726563f, 0.765625f},
    {Ease::InOutBounce, 0.1171875f, 0.5f},
};

TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    ASSERT_EQ(std::size(kCases), static_cast<size_t>(engine::kEaseCount))
        << "a curve is missing from the table";
    // Goes through the enum by number, so the curves must be numbered from 0 without gaps. The
    // ends are compared exactly, with no tolerance.
    for (int i = 0; i < engine::kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        EXPECT_EQ(engine::EaseValue(e, 0.0f), 0.0f) << engine::ToString(e);
        EXPECT_EQ(engine::EaseValue(e, 1.0f), 1.0f) << engine::ToString(e);
    }
}

TEST(Ease, MidpointsMatchTheStandardCurves) {
    for (const EaseCase& c : kCases) {
        // The table is rounded to about seven decimals, so the tolerance leaves room for that and
        // for float error.
        EXPECT_NEAR(engine::EaseValue(c.ease, 0.25f), c.quarter, 2e-5f) << engine::ToString(c.ease);
        EXPECT_NEAR(engine::EaseValue(c.ease, 0.5f), c.half, 2e-5f) << engine::ToString(c.ease);
    }
}

TEST(Ease, InAndOutMirrorEachOther) {
    // out(t) = 1 - in(1 - t) for every family: catches a swapped or mistyped branch.
    for (int i = static_cast<int>(Ease::InSine); i < engine::kEaseCount; i += 3) {
        // Relies on the enum order in, out, in-out within each family, with Linear before them;
        // hence the step of 3. For the quadratic pair at t = 0.1, the in curve gives 0.81 at 0.9,
        // so the out curve must give 0.19.
        const Ease in = static_cast<Ease>(i), out = static_cast<Ease>(i + 1);
        for (float t : {0.1f, 0.3f, 0.6f, 0.9f})
            EXPECT_NEAR(engine::EaseValue(out, t), 1.0f - engine::EaseValue(in, 1.0f - t), 2e-5f)
                << engine::ToString(in) << " at " << t;
    }
}

} // namespace
