/*
 * Projects the player's position through the aim camera and writes it as this element's screen
 * position. The work is done in LateUpdate, so it follows movement made in the same frame's
 * Update.
 */
#include "game/ui/CreatureAnchor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameDirector.h"

namespace Pobbin::Game::UI {

void CreatureAnchor::LateUpdate() {
    const GameDirector* director = GameDirector::instance;
    const Kwimbo::PlayerController* player = director ? director->player.Get() : nullptr;
    const engine::Camera* camera = Kwimbo::PlayerController::AimCamera();
    auto* rt = gameObject().GetComponent<engine::RectTransform>();
    // If one of the three is missing, the element stays where it last was.
    if (!player || !camera || !rt) return;
    const engine::Vector3 screen = camera->WorldToScreenPoint(player->transform().position());
    if (screen.z <= 0) return; // behind the camera
    rt->SetPosition({screen.x, screen.y});
}

} // namespace Pobbin::Game::UI
