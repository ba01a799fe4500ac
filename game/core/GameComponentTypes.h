#pragma once
/// Registers the game's component types that templates may name (LevelStage,
/// KwimboAIController, ...). Safe to call any number of times; the first call registers.
namespace Pobbin::Game {

void RegisterGameComponentTypes();

} // namespace Pobbin::Game
