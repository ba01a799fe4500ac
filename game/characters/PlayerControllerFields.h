#pragma once
/// The template fields of the player's aim indicator, for the registration of the player's
/// controller type after the fields every controller shares:
///
///     RegisterPlayerAimFields(RegisterControllerFields(
///         engine::ComponentRegistry::Register<Kwimbo::PlayerController>("PlayerController")));
///
/// The arrow's colour gradient has no template form; it keeps the controller's own default.
#include "engine/core/ComponentRegistry.h"
#include "game/characters/PlayerController.h"

namespace Pobbin::Game {

inline engine::ComponentTypeBuilder<Kwimbo::PlayerController>
RegisterPlayerAimFields(engine::ComponentTypeBuilder<Kwimbo::PlayerController> b) {
    using P = Kwimbo::PlayerController;
    return b.Field("arrowSprite", &P::arrowSprite)
        .Field("arrowHead", &P::arrowHead)
        .Field("playerArrows", &P::playerArrows)
        .Field("playerAim", &P::playerAim)
        .Field("arrowLine", &P::arrowLine)
        .Field("collisionsMask", &P::collisionsMask);
}

} // namespace Pobbin::Game
