#pragma once
/// Built-in state machines for the game's animated models, described in code.
#include "engine/anim/AnimatorController.h"

#include <memory>

namespace engine::CreatureClips {

/// The creature's model: "Idle" bob, "Move" hops (paced by "Speed"), "Aim" squash while
/// charging, "Fly" stretch in the air. Driven by the bools "doMove", "doAim", "doFly";
/// flying wins over aiming, aiming over moving.
std::shared_ptr<const AnimatorController> Creature();

/// A trampoline: rests ("Idle", or "Float" bobbing while "inWater"), squashes on the
/// trigger "doJump" and springs back.
std::shared_ptr<const AnimatorController> Trampoline();

} // namespace engine::CreatureClips
