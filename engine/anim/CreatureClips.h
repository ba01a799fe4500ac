#pragma once
/// Built-in state machines for the game's animated models, described in code.
#include "engine/anim/AnimatorController.h"

#include <memory>

namespace engine::CreatureClips {

/// The creature's model: "Idle" bob, "Move" hops (paced by "Speed"), "Aim" squash while
/// charging, "Fly" stretch in the air. Driven by the bools "doMove", "doAim", "doFly";
/// flying wins over aiming, aiming over moving. The trigger "doCheer" starts "Cheer", a
/// spinning hop, that lands in "Joy", small hops that go on while the bool "doHappy" holds
/// and win over every other state.
std::shared_ptr<const AnimatorController> Creature();

/// A trampoline: rests ("Idle", or "Float" bobbing while "inWater"), squashes on the
/// trigger "doJump" and springs back.
std::shared_ptr<const AnimatorController> Trampoline();

/// A creature on a podium: "Start" (a jump, on the trigger "doStart") lands in "Rank" (a
/// happy hop for the winner, "rank" 1, a calm bob for the others); once "doNeutral" is set
/// the integer "random" picks one of four idles: "Idle0" bob, "Idle1" hop, "Idle2" squash,
/// "Idle3" spin. A new "doStart" jumps again from any of them.
std::shared_ptr<const AnimatorController> Podium();

} // namespace engine::CreatureClips
