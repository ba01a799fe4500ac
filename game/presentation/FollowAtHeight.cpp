/*
 * Keeps its object directly above or below a target at a fixed world height, staying put without
 * one.
 */
#include "game/presentation/FollowAtHeight.h"

#include "engine/core/GameObject.h"

namespace Pobbin::Game {

void FollowAtHeight::Update() {
    const engine::GameObject* t = target.Get();
    if (!t) return;
    const engine::Vector3 p = t->transform().position();
    transform().SetPosition({p.x, height, p.z});
}

} // namespace Pobbin::Game
