/*
 * Copies the controller's state by value, so later movement does not alter the snapshot; a
 * controller without kwimboData gets id -1.
 */
#include "game/opponents/KwimboAIData.h"

#include "engine/core/Transform.h"
#include "game/characters/KwimboController.h"

namespace Pobbin::Game::AI {

KwimboAIData::KwimboAIData(const Kwimbo::KwimboController& controller)
    : kwimboId(controller.kwimboData ? controller.kwimboData->KwimboId : -1),
      kwimboPosition(controller.transform().position()), kwimboRotation(controller.transform().rotation()) {}

} // namespace Pobbin::Game::AI
