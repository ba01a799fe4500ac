#pragma once
/// Keeps a UI element on the player's creature as the camera shows it: after each frame the
/// element's pivot moves to the creature's screen point. The tutorial's throw hint starts
/// from it, so the hand presses on the creature wherever the level put it.
#include "engine/core/Component.h"

namespace Pobbin::Game::UI {

class CreatureAnchor : public engine::Component {
public:
    void LateUpdate() override;
};

} // namespace Pobbin::Game::UI
