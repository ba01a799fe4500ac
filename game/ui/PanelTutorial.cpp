/*
 * Leads a new player through two gestures, turning the camera and then throwing, with toasts and
 * an animated hand. Show starts a coroutine that owns the sequence, while input handlers,
 * subscribed between OnEnable and OnDisable, run beside it. The two meet in shared members: drags
 * fill _dragTimer until _cameraRotated releases the waiting coroutine, and _posIndex with info
 * tells ShowCurrentGesture what to draw, both for the coroutine and after a release.
 */
#include "game/ui/PanelTutorial.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventsManager.h"
#include "game/core/GameDirector.h"
#include "game/ui/HandTutorial.h"
#include "game/ui/MenuDirector.h"
#include "game/ui/PanelNotifications.h"

#include <algorithm>

namespace Pobbin::Game::UI {

namespace {
// Shorter than the 3 s waits in TutorialRoutine, so the greeting's time is over before the goal
// message is sent.
constexpr float kMessageSeconds = 2.5f;
constexpr float kMessageHeight = 300.0f;
} // namespace

void PanelTutorial::OnEnable() {
    EventsManager::OnPress.Subscribe(this, &PanelTutorial::OnPress);
    EventsManager::OnDrag.Subscribe(this, &PanelTutorial::MoveCamera);
    EventsManager::OnRelease.Subscribe(this, &PanelTutorial::OnRelease);
    EventsManager::OnPlayerThrow.Subscribe(this, &PanelTutorial::PlayerThrowed);
    _subscribed = true;
}

void PanelTutorial::OnDisable() {
    // Makes a second call, or one with no OnEnable before it, do nothing.
    if (!_subscribed) return;
    EventsManager::OnPress.Unsubscribe(this, &PanelTutorial::OnPress);
    EventsManager::OnDrag.Unsubscribe(this, &PanelTutorial::MoveCamera);
    EventsManager::OnRelease.Unsubscribe(this, &PanelTutorial::OnRelease);
    EventsManager::OnPlayerThrow.Unsubscribe(this, &PanelTutorial::PlayerThrowed);
    _subscribed = false;
}

bool PanelTutorial::routineRunning() const {
    return _routine.valid() && world().IsRoutineRunning(_routine);
}

void PanelTutorial::Show(float delay) {
    PanelTransitions::Show(delay);
    SetBlock(true);
    // Once a routine has finished, a later Show starts a new one from the first step.
    if (!routineRunning()) _routine = StartCoroutine(TutorialRoutine());
}

engine::Vector3 PanelTutorial::AnchorPosition(int index) const {
    // ShowCurrentGesture asks for _posIndex + 1 without checking the list, so the bounds are
    // checked here: with three anchors and _posIndex 2, the end point is zero.
    if (index < 0 || index >= static_cast<int>(tutorialPos.size())) return {};
    const engine::RectTransform* anchor = tutorialPos[static_cast<size_t>(index)].Get();
    if (!anchor) return {};
    const engine::Vector2 p = anchor->position();
    return {p.x, p.y, 0};
}

void PanelTutorial::SetBlock(bool active) {
    if (engine::Image* block = tutorialBlock.Get()) block->gameObject().SetActive(active);
}

void PanelTutorial::Toast(const char* text) {
    if (MenuDirector* menu = MenuDirector::instance)
        if (PanelNotifications* toasts = menu->panelNotifications.Get())
            toasts->ShowNotification(text, kMessageSeconds, kMessageHeight);
}

void PanelTutorial::ShowCurrentGesture() {
    if (HandTutorial* hand = handTutorial.Get())
        hand->ClickAndSlideWithText(AnchorPosition(_posIndex), AnchorPosition(_posIndex + 1), info);
}

// --- hub handlers ----------------------------------------------------------------------------

void PanelTutorial::OnPress(const engine::PointerEventData&) {
    // Restarts the measurement at the press. Otherwise the first drag event would also count idle
    // time since the previous gesture, up to kMaxDragGap.
    _lastDragTime = engine::Time::time();
    HideHandSlide();
}

void PanelTutorial::OnRelease(const engine::PointerEventData&) {
    // The throw's own release reaches the overlay after it has begun to hide: the hint stays
    // away.
    if (!isShowing) return;
    ShowCurrentGesture();
}

void PanelTutorial::MoveCamera(const engine::PointerEventData&) {
    // Time on the clock, not frames that saw an event: drag events may come slower than frames
    // (or several in one frame), and the same drag must count the same.
    const float now = engine::Time::time();
    // A gap of 0.05 s counts in full and one of 3 s counts as 0.2 s, so at least eight drag events
    // are needed to reach 1.5 s.
    _dragTimer += std::clamp(now - _lastDragTime, 0.0f, kMaxDragGap);
    _lastDragTime = now;
    if (_dragTimer >= kCameraDragSeconds) _cameraRotated = true;
}

void PanelTutorial::PlayerThrowed(int) {
    Toast(kThrown);
    // Hide then clears isShowing, which OnRelease tests before it brings the hint back.
    HideHandSlide();
    Hide();
}

// --- the hand --------------------------------------------------------------------------------

void PanelTutorial::HideHandSlide() {
    if (HandTutorial* hand = handTutorial.Get()) {
        hand->KillTweenClickAndSlide();
        hand->HideHand();
    }
}

void PanelTutorial::ShowHandSlide(engine::Vector3 initPos, engine::Vector3 endPos, const std::string& text) {
    if (HandTutorial* hand = handTutorial.Get()) hand->ClickAndSlideWithText(initPos, endPos, text);
}

void PanelTutorial::ShowHandTap() {
    if (HandTutorial* hand = handTutorial.Get()) hand->TapWithText(AnchorPosition(_posIndex), kTapHint);
}

void PanelTutorial::HideHandTap() {
    if (HandTutorial* hand = handTutorial.Get()) {
        // Kills the tap's tween, where HideHandSlide kills the slide's; both then hide the same
        // hand.
        hand->KillTweenClick();
        hand->HideHand();
    }
}

// --- the routine -----------------------------------------------------------------------------

engine::Routine PanelTutorial::TutorialRoutine() {
    // Reset before the first wait, so handlers that run during the greetings see this run's values
    // and not an earlier one's.
    _posIndex = 0;
    _dragTimer = 0;
    _cameraRotated = false;
    info = kCameraHint;
    co_await engine::WaitForSeconds{1.0f};
    Toast(kGreeting);
    co_await engine::WaitForSeconds{3.0f};
    Toast(kGoal);
    co_await engine::WaitForSeconds{3.0f};
    ShowCurrentGesture();
    SetBlock(false);
    co_await engine::WaitUntil{[this] { return _cameraRotated; }};
    HideHandSlide();
    // Moves from anchors 0 and 1 to 2 and 3. The index and the caption must both change before
    // ShowCurrentGesture reads them.
    _posIndex += 2;
    info = kThrowHint;
    ShowCurrentGesture();
    if (GameDirector::instance) GameDirector::instance->SetGameState(Structs::GameState::Game);
}

} // namespace Pobbin::Game::UI
