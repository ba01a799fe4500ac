#include "game/characters/Trampoline.h"

#include "engine/anim/Animator.h"

namespace Pobbin::Game::Interactive {

void Trampoline::Awake() {
    if (engine::Animator* a = animator.Get()) a->SetBool("inWater", inWater);
}

void Trampoline::OnHit() {
    if (engine::Animator* a = animator.Get()) a->SetTrigger("doJump");
}

} // namespace Pobbin::Game::Interactive
