#include "game/characters/Trampoline.h"

#include "engine/anim/Animator.h"

namespace Pobbin::Game::Interactive {

void Trampoline::Awake() {
    // The pads' animator sits on the node that also carries their collider, so a squash clip
    // would move the collider and change the bounce; its parameters are kept, and
    // CreatureClips::Trampoline() is for pads whose model is a node of its own.
    if (engine::Animator* a = animator.Get()) a->SetBool("inWater", inWater);
}

void Trampoline::OnHit() {
    if (engine::Animator* a = animator.Get()) a->SetTrigger("doJump");
}

} // namespace Pobbin::Game::Interactive
