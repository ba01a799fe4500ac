/*
 * Steps a cube through a list of markers, one per tap. Start puts it on the first marker, and the
 * tap subscription lasts only while the component is enabled.
 */
#include "game/characters/Block.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/PointerEventData.h"
#include "game/characters/MoverShadow.h"
#include "game/core/EventsManager.h"

namespace Pobbin::Game::Interactive {

void Block::Start() {
    if (cube) AddMoverShadow(*cube);
    if (cube && !changesPosList.empty() && changesPosList[0])
        cube->transform().SetPosition(changesPosList[0]->transform().position());
}

void Block::OnEnable() {
    if (_subscribed) return;
    EventsManager::OnTap.Subscribe(this, &Block::ChangePos);
    _subscribed = true;
}

void Block::OnDisable() {
    if (!_subscribed) return;
    EventsManager::OnTap.Unsubscribe(this, &Block::ChangePos);
    _subscribed = false;
}

void Block::ChangePos(const engine::PointerEventData&) {
    if (moveTween.IsActive()) moveTween.Kill();
    const int count = static_cast<int>(changesPosList.size());
    if (count == 0 || !cube) return;
    // Wraps round: with three markers the index runs 0, 1, 2, 0. It advances before the marker is
    // checked, so an empty entry uses up one tap and the next tap moves on.
    _posIndex = _posIndex + 1 < count ? _posIndex + 1 : 0;
    engine::GameObject* marker = changesPosList[_posIndex].Get();
    if (!marker) return;
    moveTween = engine::Tween::LocalMove(cube->transform(), marker->transform().localPosition(), 0.5f)
                    .SetEase(engine::Ease::InOutSine);
}

} // namespace Pobbin::Game::Interactive
