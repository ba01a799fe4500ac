#include "game/ui/PanelTutorial.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/core/EventsManager.h"
#include "game/core/GameDirector.h"

namespace Pobbin::Game::UI {

void PanelTutorial::OnEnable() {
    EventsManager::OnDrag.Subscribe(this, &PanelTutorial::MoveCamera);
    EventsManager::OnPlayerThrow.Subscribe(this, &PanelTutorial::PlayerThrowed);
    _subscribed = true;
}

void PanelTutorial::OnDisable() {
    if (!_subscribed) return;
    EventsManager::OnDrag.Unsubscribe(this, &PanelTutorial::MoveCamera);
    EventsManager::OnPlayerThrow.Unsubscribe(this, &PanelTutorial::PlayerThrowed);
    _subscribed = false;
}

void PanelTutorial::Show(float delay) {
    gameObject().SetActive(true);
    StartCoroutine(TutorialRoutine());
}

void PanelTutorial::Hide() {
    gameObject().SetActive(false);
}

void PanelTutorial::MoveCamera(const engine::PointerEventData&) {
    _dragTimer += engine::Time::deltaTime();
    if (_dragTimer >= 1.5f) _cameraRotated = true;
}

void PanelTutorial::PlayerThrowed(int) {
    Hide();
}

engine::Routine PanelTutorial::TutorialRoutine() {
    _dragTimer = 0;
    _cameraRotated = false;
    co_await engine::WaitForSeconds{1.0f};
    co_await engine::WaitForSeconds{3.0f}; // "Hi, I'm Kwimbo"
    co_await engine::WaitForSeconds{3.0f}; // "Please help me reach the candy"
    co_await engine::WaitUntil{[this] { return _cameraRotated; }};
    if (GameDirector::instance) GameDirector::instance->SetGameState(Structs::GameState::Game);
}

} // namespace Pobbin::Game::UI
