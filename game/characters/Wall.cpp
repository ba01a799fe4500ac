/*
 * Chains tweens into a loop: each completed move calls ChangePos, which picks the next marker and
 * starts another move, until the wall is disabled or a marker is missing.
 */
#include "game/characters/Wall.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/characters/MoverShadow.h"

namespace Pobbin::Game::Interactive {

void Wall::Start() {
    if (platform) AddMoverShadow(*platform);
    if (platform && !changesPosList.empty() && changesPosList[0])
        platform->transform().SetPosition(changesPosList[0]->transform().position());
    ChangePos();
}

void Wall::OnDisable() {
    if (moveTween.IsActive()) moveTween.Kill();
}

void Wall::ChangePos() {
    if (moveTween.IsActive()) moveTween.Kill();
    const int count = static_cast<int>(changesPosList.size());
    if (count == 0 || !platform) return;
    // Steps before moving, so the first move skips marker 0; with three markers the index goes 0,
    // 1, 2, 0.
    _posIndex = _posIndex + 1 < count ? _posIndex + 1 : 0;
    engine::GameObject* marker = changesPosList[_posIndex].Get();
    if (!marker) return;
    // Local positions match only because markers share platform's parent; the callback re-checks
    // the wall through a Ref before continuing.
    moveTween = engine::Tween::LocalMove(platform->transform(), marker->transform().localPosition(), 2.0f)
                    .SetEase(engine::Ease::InOutSine)
                    .OnComplete([self = engine::Ref<Wall>(this)] {
                        if (Wall* w = self.Get(); w && w->isActiveAndEnabled()) w->ChangePos();
                    });
}

} // namespace Pobbin::Game::Interactive
