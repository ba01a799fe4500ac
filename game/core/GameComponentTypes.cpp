/*
 * Fills the component registry with the level stage, both controllers and the character and
 * presentation types, in one pass on the first call.
 */
#include "game/core/GameComponentTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "game/characters/CharacterComponentTypes.h"
#include "game/characters/PlayerController.h"
#include "game/core/LevelStage.h"
#include "game/opponents/KwimboAIController.h"
#include "game/presentation/PresentationComponentTypes.h"

namespace Pobbin::Game {

void RegisterGameComponentTypes() {
    // The initialiser of a function-local static runs once, even if threads race to it, so later
    // calls register nothing twice.
    static const bool registered = [] {
        engine::ComponentRegistry::Register<LevelStage>("LevelStage")
            .Field("kwimboSpawns", &LevelStage::kwimboSpawns)
            .Field("objectives", &LevelStage::objectives)
            .Field("cameraObjectives", &LevelStage::cameraObjectives);
        // Both controllers go through the same helper, so the fields it adds are common to them.
        RegisterControllerFields(
            engine::ComponentRegistry::Register<Kwimbo::KwimboAIController>("KwimboAIController"));
        RegisterControllerFields(
            engine::ComponentRegistry::Register<Kwimbo::PlayerController>("PlayerController"));
        RegisterCharacterComponentTypes();
        // Level templates carry their palette and sky.
        RegisterPresentationComponentTypes();
        return true;
    }();
    (void)registered;
}

} // namespace Pobbin::Game
