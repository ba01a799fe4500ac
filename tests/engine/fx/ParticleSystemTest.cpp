// Particle effect playback: play, stop with the particles living out their lifetime, clear,
// and a one-shot effect ending by itself.
#include "engine/fx/ParticleSystem.h"
#include "engine/core/Core.h"

#include <gtest/gtest.h>

namespace {

struct ParticleSystemTest : ::testing::Test {
    engine::SimulatedClock clock;
    engine::World world{clock};
    engine::ParticleSystem& fx = world.CreateObject("FX").AddComponent<engine::ParticleSystem>();

    void Frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(dt);
            world.Tick();
        }
    }
};

TEST_F(ParticleSystemTest, OneShotEndsAfterItsDurationAndItsParticlesLifetime) {
    fx.duration = 0.5f;
    fx.startLifetime = 0.3f;
    EXPECT_FALSE(fx.isPlaying());
    fx.Play();
    EXPECT_TRUE(fx.isEmitting());
    EXPECT_EQ(fx.playCount(), 1);
    Frames(6);
    EXPECT_FALSE(fx.isEmitting());
    EXPECT_TRUE(fx.isPlaying()); // the last particles still live
    Frames(4);
    EXPECT_FALSE(fx.isPlaying());
}

TEST_F(ParticleSystemTest, PlayWhilePlayingKeepsRunningStopAndClear) {
    fx.loop = true;
    fx.Play();
    Frames(3);
    fx.Play();
    EXPECT_EQ(fx.playCount(), 1);
    EXPECT_GT(fx.time(), 0.25f);
    Frames(30);
    EXPECT_TRUE(fx.isEmitting()); // a loop never ends by itself
    fx.Stop();
    EXPECT_FALSE(fx.isEmitting());
    EXPECT_TRUE(fx.isPlaying());
    fx.Clear();
    EXPECT_FALSE(fx.isPlaying());
    fx.Play();
    EXPECT_EQ(fx.playCount(), 2);
    EXPECT_EQ(fx.time(), 0.0f);
}

} // namespace
