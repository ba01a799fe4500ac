// The game's sound calls in the frames of play allocate nothing after warm-up: the cues a race
// raises and the music, rendered through the null device every frame.
#include "tests/game/opponents/RaceScene.h"

#include "engine/audio/AudioSystem.h"
#include "game/audio/SoundManager.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

KWIMBO_TEST_COUNT_ALLOCATIONS();

namespace {

using namespace Pobbin::Game;

TEST(GameSoundFramePath, CuesAndMusicAllocateNothingAfterWarmUp) {
    engine::Harness h;
    race_test::Boot(h);
    auto frame = [&](int i) {
        const engine::Vector3 where(static_cast<float>(i % 7), 0, static_cast<float>(i % 5));
        SoundManager::CreatureLaunched(i % 4, 0.25f * static_cast<float>(i % 5), where);
        SoundManager::CreatureBounced(i % 4, where, 2.0f + static_cast<float>(i % 9));
        if (i % 4 == 0) SoundManager::TrampolineHit(i % 8 == 0, where);
        if (i % 6 == 0) SoundManager::BumperHit(where);
        if (i % 10 == 0) SoundManager::WaterSplash(where);
        if (i % 15 == 0) SoundManager::CountdownStep(i % 4, i % 2 == 0);
        if (i % 20 == 0) SoundManager::PlayTap(SoundTapType::UIBack);
        h.Step();
    };
    for (int i = 0; i < 120; ++i)
        frame(i);
    const auto before = testsupport::AllocationCount();
    for (int i = 120; i < 300; ++i)
        frame(i);
    EXPECT_EQ(testsupport::AllocationCount() - before, 0u);
    EXPECT_GT(h.world().GetSystem<engine::AudioSystem>()->mixer().ActiveVoices(), 1);
}

} // namespace
