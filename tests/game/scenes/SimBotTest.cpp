// The sim's bot in the booted game: it plays the player's creature through the HUD's pointer
// surface, and when a throw gets it nowhere it changes what it does.
#include "tests/game/opponents/RaceScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/characters/Block.h"
#include "game/characters/PrimitiveBody.h"
#include "game/core/LevelStage.h"
#include "game/scenes/SimBot.h"

#include <gtest/gtest.h>

namespace {

using namespace race_test;
using engine::Vector3;
using State = Structs::GameState;

constexpr Vector3 kSpot{500, 0.5f, 0};

/// A gate across the way, a tap block that slides aside on a tap.
Interactive::Block& Gate(engine::World& world, engine::Transform& parent) {
    engine::GameObject& holder = world.CreateObject("GateHolder", &parent);
    holder.SetActive(false);
    engine::GameObject& cube = world.CreateObject("Gate", &holder.transform());
    cube.transform().SetPosition(kSpot + Vector3(0, 0.25f, 6));
    auto& body = cube.AddComponent<PrimitiveBody>();
    body.size = {30, 1.5f, 1};
    body.motion = "Kinematic";
    engine::GameObject& shut = world.CreateObject("Shut", &holder.transform());
    shut.transform().SetPosition(cube.transform().position());
    engine::GameObject& open = world.CreateObject("Open", &holder.transform());
    open.transform().SetPosition(cube.transform().position() + Vector3(0, -3, 0));
    auto& block = holder.AddComponent<Interactive::Block>();
    block.cube = &cube;
    block.changesPosList = {&shut, &open};
    holder.SetActive(true);
    return block;
}

TEST(SimBotPlay, ABlockedBotTapsTheBlocksAsideAndGoesOn) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        engine::Harness h;
        GameDirector& director = Boot(h);
        director.StartGameAtLevel(1);
        ASSERT_TRUE(h.StepUntil([&] { return director.GameState() == State::Game; }, 10.0f));
        Kwimbo::PlayerController& player = *director.player.Get();
        LevelStage& stage = *director.CurrentLevelStage();

        // The level's objectives are replaced by one beyond a wall that only a tap opens.
        Floor(h.world(), {kSpot.x, 0, kSpot.z});
        Interactive::Block& gate = Gate(h.world(), stage.transform());
        engine::GameObject& objective = h.world().CreateObject("Beyond", &stage.transform());
        objective.transform().SetPosition(kSpot + Vector3(0, 0, 14));
        stage.objectives = {&objective};
        player.Setup(Spawn(h.world(), kSpot).transform());

        SimBot& bot = h.world().CreateObject("Bot").AddComponent<SimBot>();
        bot.Seed(seed);
        const bool through = h.StepUntil([&] { return player.transform().position().z > kSpot.z + 8; }, 40.0f);
        EXPECT_TRUE(through) << "seed " << seed << ": stuck at z " << player.transform().position().z << " after "
                             << bot.launches() << " launches";
        EXPECT_EQ(gate.posIndex() % 2, 1) << "the gate was tapped open";
        EXPECT_GE(bot.launches(), 2) << "the first throw meets the gate";
    }
}

} // namespace
