/*
 * Pointer calls go to the current world's UI event system when there is one; otherwise they become
 * hub events built from a single reused record. In that fallback a press fills the record and
 * claims the surface, and calls carrying another pointer id are dropped until the claiming pointer
 * lifts.
 */
#include "game/scenes/HudPointerSurface.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"
#include "game/core/EventsManager.h"
#include "game/core/GameInfoManager.h"

namespace Pobbin::Game {

namespace {

// Looked up afresh on each call, so nothing is cached across a change of world; null selects the
// fallback path.
engine::EventSystem* Ui() {
    engine::World* world = engine::World::CurrentOrNull();
    engine::UiSystem* ui = world ? world->GetSystem<engine::UiSystem>() : nullptr;
    return ui ? &ui->eventSystem() : nullptr;
}

} // namespace

void HudPointerSurface::PointerDown(int pointerId, engine::Vector2 position) {
    if (engine::EventSystem* ui = Ui()) return ui->PointerDown(pointerId, position);
    if (_pressed) return;
    _pressed = true;
    _tapTime = engine::Time::time();
    // Starting from a blank record clears the delta left by the previous gesture.
    _event = engine::PointerEventData{};
    _event.pointerId = pointerId;
    _event.position = position;
    _event.pressPosition = position;
    _event.pressTime = engine::Time::unscaledTime();
    EventsManager::CastOnPress(_event);
}

void HudPointerSurface::PointerMove(int pointerId, engine::Vector2 position) {
    if (engine::EventSystem* ui = Ui()) return ui->PointerMove(pointerId, position);
    if (!_pressed || pointerId != _event.pointerId) return;
    // The delta needs the old position, so it is taken before the position is overwritten.
    _event.delta = position - _event.position;
    _event.position = position;
    _event.dragging = true;
    EventsManager::CastOnDrag(_event);
}

void HudPointerSurface::PointerUp(int pointerId, engine::Vector2 position) {
    if (engine::EventSystem* ui = Ui()) return ui->PointerUp(pointerId, position);
    if (!_pressed || pointerId != _event.pointerId) return;
    _pressed = false;
    _event.delta = position - _event.position;
    _event.position = position;
    // Without a GameInfoManager both limits stay 0, and the strict comparisons below then reject
    // every tap.
    float tapMaxTime = 0, tapMaxDistance = 0;
    if (const GameInfoManager* info = GameInfoManager::instance) {
        tapMaxTime = info->gameplayParams.tapMaxTime;
        tapMaxDistance = info->gameplayParams.tapMaxDistance;
    }
    if (engine::Time::time() - _tapTime < tapMaxTime &&
        (position - _event.pressPosition).sqrMagnitude() < tapMaxDistance * tapMaxDistance)
        EventsManager::CastOnTap(_event);
    EventsManager::CastOnRelease(_event);
    _event.dragging = false;
}

} // namespace Pobbin::Game
