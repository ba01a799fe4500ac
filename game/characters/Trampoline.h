#pragma once
/// A trampoline's reaction: its jump animation when a creature lands in its volume. The upward
/// push is the character controller's.
#include "engine/core/Component.h"
#include "game/characters/NodePart.h"

namespace engine {
class Animator;
}

namespace Pobbin::Game::Interactive {

class Trampoline : public engine::Component {
public:
    /// The trampoline floats on water (its animation bool "inWater").
    bool inWater = false;
    /// Bool "inWater", trigger "doJump".
    NodePart<engine::Animator> animator;

    /// Sets the trigger "doJump".
    void OnHit();

    void Awake() override;
};

} // namespace Pobbin::Game::Interactive
