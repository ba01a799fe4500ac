#pragma once
// A world on a simulated clock, stepped by exact binary fractions of a second so that delays
// and durations land on frame boundaries without rounding.
#include "engine/core/Core.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenSystem.h"

#include <gtest/gtest.h>

struct TweenFixture : ::testing::Test {
    engine::SimulatedClock clock;
    engine::LogCapture log;
    engine::World world{clock};

    TweenFixture() { engine::Log::SetConsoleEnabled(false); }
    ~TweenFixture() override {
        engine::Tween::Init(engine::TweenSettings{});
        engine::Log::SetConsoleEnabled(true);
    }

    /// One frame of `dt` seconds.
    void Frame(float dt = 0.125f) {
        clock.Advance(dt);
        world.Tick();
    }
    void Frames(int n, float dt = 0.125f) {
        for (int i = 0; i < n; ++i)
            Frame(dt);
    }
    engine::Transform& NewTransform(const char* name = "Object") {
        return world.CreateObject(name).transform();
    }
    engine::TweenSystem& tweens() { return *engine::TweenSystem::Current(); }
};

/// A float the tests tween, with a count of writes.
struct Probe {
    float value = 0;
    int writes = 0;
    std::function<float()> Get() {
        return [this] { return value; };
    }
    std::function<void(float)> Set() {
        return [this](float v) {
            value = v;
            ++writes;
        };
    }
};
