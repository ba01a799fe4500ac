// After warm-up, playing, stopping, muting and rendering through the null device allocate
// nothing: they run every frame, and on a real device inside the audio callback.
#include "engine/audio/AudioSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

KWIMBO_TEST_COUNT_ALLOCATIONS();

namespace {

TEST(AudioFramePath, PlayStopMuteAndRenderAllocateNothingAfterWarmUp) {
    engine::SimulatedClock clock;
    engine::World world(clock);
    auto& audio = world.AddSystem<engine::AudioSystem>();
    engine::Mixer& mixer = audio.mixer();
    auto sound = std::make_shared<engine::SoundBuffer>();
    sound->samples.assign(4800, 0.25f);
    engine::PlayDesc d;
    d.sound = mixer.AddSound(sound);
    auto frame = [&](int i) {
        d.pitch = 0.5f + static_cast<float>(i % 4) * 0.5f;
        const engine::VoiceId v = mixer.Play(d);
        if (i % 3 == 0) mixer.Stop(v);
        if (i % 10 == 0) mixer.SetGroupMuted(engine::AudioGroup::Effects, i % 20 == 0);
        mixer.SetVolume(v, 0.5f);
        clock.Advance(1.0 / 60.0);
        world.Tick();
        return mixer.IsPlaying(v);
    };
    for (int i = 0; i < 60; ++i)
        (void)frame(i);
    const auto before = testsupport::AllocationCount();
    int playing = 0;
    for (int i = 60; i < 240; ++i)
        playing += frame(i) ? 1 : 0;
    EXPECT_EQ(testsupport::AllocationCount() - before, 0u);
    EXPECT_GT(playing, 0);
    EXPECT_GT(mixer.ActiveVoices(), 0);
}

} // namespace
