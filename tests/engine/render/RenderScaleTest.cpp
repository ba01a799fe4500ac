#include "engine/render/RenderScale.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using engine::RenderScale;
using engine::RenderScaleDesc;

namespace {

/// `frames` frames of `ms` each (counted or left out).
struct Frames {
    int frames;
    float ms;
    bool counts = true;
};

float Feed(RenderScale& scale, const std::vector<Frames>& runs) {
    for (const Frames& r : runs)
        for (int i = 0; i < r.frames; ++i)
            scale.Update(r.ms, r.counts);
    return scale.scale();
}

/// `windows` windows of 30 frames, `slow` of them `spike` ms and the others `ms`.
std::vector<Frames> Spiky(int windows, float ms, float spike, int slow) {
    std::vector<Frames> runs;
    for (int i = 0; i < windows; ++i) {
        runs.push_back({30 - slow, ms});
        runs.push_back({slow, spike});
    }
    return runs;
}

std::vector<Frames> Then(std::vector<Frames> first, const std::vector<Frames>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

} // namespace

// Default desc: budget 16.6 ms (+3 %), windows of 30 frames, drop on more than 2 over, rise
// after 3 clean windows with 20 % headroom predicted, 4 frames to settle, from 1.0 down to 0.6.
TEST(RenderScale, IntervalSequencesLeadToTheseScales) {
    struct Case {
        const char* name;
        std::vector<Frames> runs;
        float scale;
    };
    const Case cases[] = {
        {"in budget stays at full resolution", {{600, 15.0f}}, 1.0f},
        {"a 60 Hz display's refresh is in budget", {{600, 1000.0f / 60.0f}}, 1.0f},
        {"one window a little over budget steps down once", {{30, 20.0f}}, 0.9f},
        {"one window well over budget steps down as far as its pixels ask", {{30, 25.0f}}, 0.8f},
        {"one window far over budget drops to the floor at once", {{30, 40.0f}}, 0.6f},
        {"a window not yet full changes nothing", {{29, 40.0f}}, 1.0f},
        {"long over budget stops at the floor", {{2000, 40.0f}}, 0.6f},
        {"two slow frames a window are not the drawing", Spiky(20, 14.0f, 35.0f, 2), 1.0f},
        {"three slow frames a window are", {{27, 14.0f}, {3, 35.0f}}, 0.9f},
        {"frames left out do not count however slow", {{600, 200.0f, false}}, 1.0f},
        {"frames left out do not fill a window", {{20, 40.0f}, {100, 40.0f, false}, {9, 40.0f}}, 1.0f},
        {"clear headroom recovers step by step to full", {{2000, 40.0f}, {2000, 6.0f}}, 1.0f},
        {"recovering needs three clean windows", {{34, 20.0f}, {89, 6.0f}}, 0.9f},
        {"three clean windows recover one step", {{34, 20.0f}, {90, 6.0f}}, 1.0f},
        {"in budget without headroom holds", {{34, 20.0f}, {3000, 12.5f}}, 0.9f},
        {"a slow frame in each window holds", Then({{34, 20.0f}}, Spiky(100, 6.0f, 30.0f, 1)), 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderScale scale;
        EXPECT_FLOAT_EQ(Feed(scale, c.runs), c.scale);
    }
}

TEST(RenderScale, StaysWithinItsFloorAndCeiling) {
    RenderScaleDesc d;
    d.floor = 0.5f;
    d.ceiling = 0.8f;
    RenderScale scale(d);
    EXPECT_FLOAT_EQ(scale.scale(), 0.8f) << "starts at the ceiling";
    EXPECT_FLOAT_EQ(Feed(scale, {{3000, 60.0f}}), 0.5f);
    EXPECT_FLOAT_EQ(Feed(scale, {{3000, 2.0f}}), 0.8f);
    // A floor above the ceiling, or a scale beyond full resolution, is held to the ceiling.
    d.floor = 0.9f;
    d.ceiling = 1.5f;
    RenderScale wide(d);
    EXPECT_FLOAT_EQ(wide.scale(), 1.0f);
    EXPECT_FLOAT_EQ(Feed(wide, {{3000, 60.0f}}), 0.9f);
}

// A drawing cost that grows with the pixel count settles on one scale, reached in one drop: the
// frames at the step above would be over budget, so the prediction never asks for it back.
TEST(RenderScale, SettlesWhereTheDrawingFitsWithoutSwinging) {
    RenderScale scale;
    int changes = 0;
    for (int i = 0; i < 6000; ++i) {
        const float s = scale.scale();
        // 3 ms of updates, the rest pixels; now and then a slow frame from other work.
        const float ms = 3.0f + 19.0f * s * s + (i % 200 == 0 ? 12.0f : 0.0f) + 0.5f * static_cast<float>(i % 3);
        changes += scale.Update(ms) ? 1 : 0;
    }
    EXPECT_FLOAT_EQ(scale.scale(), 0.8f); // 1.0: 22.5 ms; 0.9: 18.4 ms, over; 0.8: 15.2 ms
    EXPECT_EQ(changes, 1);
}

// When a rise does not hold (here the frame is far cheaper just below full resolution than the
// pixel count says), each further try waits twice as long as the last.
TEST(RenderScale, ARiseThatDoesNotHoldWaitsLongerEachTime) {
    RenderScale scale;
    std::vector<int> rises;
    for (int i = 0; i < 3000; ++i) {
        const float before = scale.scale();
        scale.Update(before >= 1.0f ? 18.0f : 5.0f); // over budget by one step's worth
        if (scale.scale() > before) rises.push_back(i);
    }
    ASSERT_GE(rises.size(), 4u);
    for (size_t k = 2; k < rises.size(); ++k)
        EXPECT_GT(rises[k] - rises[k - 1], rises[k - 1] - rises[k - 2]) << "rise " << k;
    EXPECT_LE(rises.size(), 6u);
}
