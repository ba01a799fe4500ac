#include "game/characters/Trampoline.h"

#include "engine/anim/Animator.h"
#include "engine/anim/CreatureClips.h"

namespace Pobbin::Game::Interactive {

void Trampoline::Awake() {
    if (engine::Animator* a = animator.Get()) {
        if (!a->controller()) a->SetController(engine::CreatureClips::Trampoline());
        a->SetBool("inWater", inWater);
    }
}

void Trampoline::OnHit() {
    if (engine::Animator* a = animator.Get()) a->SetTrigger("doJump");
}

} // namespace Pobbin::Game::Interactive
