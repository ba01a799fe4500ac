/*
 * Switches the view between three virtual cameras and moves the trackers and path position they
 * ride on. ChangeCamera is the hub: it swaps the sky, prepares the new state and then makes one
 * camera live. The drag and movement events act by the state it stored, so the same drag orbits,
 * scrolls or does nothing. ConfigureCamera has to come before Setup, because it creates missing
 * trackers and finds the ranking dolly. The ranking flights share one tween handle and one scroll
 * flag, which each state change resets.
 */
#include "game/presentation/CameraManager.h"

#include "engine/camera/DollyPath.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/PointerEventData.h"
#include "game/characters/PlayerController.h"
#include "game/core/EventsManager.h"
#include "game/core/GameDirector.h"
#include "game/core/GameInfoManager.h"
#include "game/core/LevelStage.h"

#include <algorithm>

namespace Pobbin::Game {

using State = CameraManager::CameraState;

namespace {

// Null until a director exists and holds a player. Callers look it up again on each use and skip
// their work on null, so no pointer is kept between calls.
Kwimbo::PlayerController* Player() {
    GameDirector* director = GameDirector::instance;
    return director ? director->player.Get() : nullptr;
}

const GameplayParams* Params() {
    return GameInfoManager::instance ? &GameInfoManager::instance->gameplayParams : nullptr;
}

// Aiming and Shoting share the game sky, Menu and Ranking the menu sky. ChangeCamera therefore
// touches the skybox only when this answer changes.
bool IsPlaying(State s) {
    return s == State::Aiming || s == State::Shoting;
}

} // namespace

// --- lifecycle ----------------------------------------------------------------------------------

void CameraManager::OnEnable() {
    // The flag pairs each subscription with one removal, so a repeated enable cannot make a drag
    // count twice.
    if (_subscribed) return;
    EventsManager::OnDrag.Subscribe(this, &CameraManager::OnDrag);
    EventsManager::OnPlayerMoving.Subscribe(this, &CameraManager::CameraFollowCheckPoint);
    _subscribed = true;
}

void CameraManager::OnDisable() {
    if (!_subscribed) return;
    EventsManager::OnDrag.Unsubscribe(this, &CameraManager::OnDrag);
    EventsManager::OnPlayerMoving.Unsubscribe(this, &CameraManager::CameraFollowCheckPoint);
    _subscribed = false;
}

void CameraManager::OnDestroy() {
    // The tween's callbacks hold a raw `this`, so a flight still running must not outlive the
    // component.
    KillRankingTween();
}

// --- set-up -------------------------------------------------------------------------------------

void CameraManager::ConfigureCamera() {
    // Trackers that were assigned beforehand are kept; only empty references get a new child
    // object.
    if (!cameraTrackerAim) cameraTrackerAim = &world().CreateObject("CameraTrackerAim", &transform());
    if (!cameraTrackerShot) cameraTrackerShot = &world().CreateObject("CameraTrackerShot", &transform());
    // Without a ranking camera or dolly this stays null. The path position then reads 0 and writes
    // to it do nothing.
    _rankingTrackedDolly =
        rankingVirtualCamera ? rankingVirtualCamera->GetComponent<engine::TrackedDolly>() : nullptr;
    if (!_rankingTrackedDolly)
        engine::Log::Warning(
            "CameraManager: the ranking camera has no TrackedDolly; the ranking flight stays put");

    // The aim and shot cameras take their positions from the trackers placed here.
    if (engine::VirtualCamera* aim = aimVirtualCamera.Get(); aim && !aim->follow())
        aim->SetFollow(&cameraTrackerAim->transform());
    if (engine::VirtualCamera* shot = shotVirtualCamera.Get(); shot && !shot->follow())
        shot->SetFollow(&cameraTrackerShot->transform());
    // Look-at targets are filled in only if a player exists by now and none was set. ChangeCamera
    // and CameraFollowCheckPoint set the shot camera's target again later, but nothing else in
    // this class sets the aim camera's.
    if (Kwimbo::PlayerController* player = Player()) {
        if (engine::VirtualCamera* aim = aimVirtualCamera.Get(); aim && !aim->lookAt())
            aim->SetLookAt(&player->transform());
        if (engine::VirtualCamera* shot = shotVirtualCamera.Get(); shot && !shot->lookAt())
            shot->SetLookAt(&player->transform());
    }
}

void CameraManager::Setup() {
    // The index goes back to 0 first, since both tracker placements read it: the shot tracker's
    // here and the aim tracker's inside ChangeCamera.
    currentCameraPoint = 0;
    if (cameraTrackerShot) TrackCameraPosition(*cameraTrackerShot);
    ChangeCamera(State::Aiming);
}

// --- placement ----------------------------------------------------------------------------------

std::pair<float, float> CameraManager::CameraPosition() const {
    // Without game parameters both values are 0, which puts a tracker at the creature's own
    // position.
    const GameplayParams* p = Params();
    if (!p) return {0.0f, 0.0f};
    const GameDirector* director = GameDirector::instance;
    if (director && director->PlayerReachedGoal())
        return {p->spectatorCameraDistance, p->spectatorCameraHeight};
    return {p->cameraDistance, p->cameraHeight};
}

void CameraManager::TrackCameraPosition(engine::GameObject& tracker) {
    const GameDirector* director = GameDirector::instance;
    const Kwimbo::PlayerController* player = Player();
    if (!director || !player) return;
    const LevelStage* stage = director->CurrentLevelStage();
    // An empty objective list fails here too, as index 0 is not below size 0. On every early
    // return the tracker keeps its last position.
    if (!stage || currentCameraPoint < 0 ||
        currentCameraPoint >= static_cast<int>(stage->cameraObjectives.size()))
        return;
    const engine::GameObject* objective = stage->cameraObjectives[currentCameraPoint].Get();
    if (!objective) return;
    const auto [distance, height] = CameraPosition();
    const engine::Vector3 q = player->transform().position();
    // For an objective 3 m along x and 4 m along z at the creature's height, d is (0.6, 0, 0.8). A
    // distance of 10 then puts the tracker at offset (-6, height, -8), so the creature stands
    // between camera and objective.
    const engine::Vector3 d = (objective->transform().position() - q).normalized();
    tracker.transform().SetPosition(q + engine::Vector3(-d.x * distance, height, -d.z * distance));
}

std::pair<engine::Vector3, engine::Vector3> CameraManager::CameraDirection() const {
    // The assigned camera wins; the engine's main camera is only the fallback.
    const engine::Camera* cam = mainCamera ? mainCamera.Get() : engine::Camera::main();
    if (!cam) return {engine::Vector3::zero(), engine::Vector3::zero()};
    engine::Vector3 forward = cam->transform().forward();
    engine::Vector3 right = cam->transform().right();
    // The vertical part goes before normalising, so a tilted camera still gives unit length: a
    // forward of (0, -0.6, 0.8) becomes (0, 0, 1).
    forward.y = 0;
    right.y = 0;
    return {forward.normalized(), right.normalized()};
}

// --- states -------------------------------------------------------------------------------------

void CameraManager::ChangeCamera(CameraState newState) {
    // Old and new state are compared before _cameraState is overwritten below. Afterwards the
    // change of sky could no longer be detected.
    const bool toPlaying = IsPlaying(newState);
    if (IsPlaying(_cameraState) && !toPlaying)
        engine::RenderSettings::skybox = skyboxMenu;
    else if (!IsPlaying(_cameraState) && toPlaying)
        engine::RenderSettings::skybox = skyboxGame;
    _cameraState = newState;

    switch (newState) {
    case State::Menu:
        // A flight still running (the way back included) must not move the camera later.
        KillRankingTween();
        _canScroll = false;
        SetRankingPathPosition(kMenuPathPosition);
        ActivateOnly(rankingVirtualCamera.Get());
        break;
    case State::Aiming:
        KillRankingTween();
        _canScroll = false;
        // Placed before the camera goes live. This also drops any orbit left from the previous
        // aim, because the tracker returns to the line through the current objective.
        if (cameraTrackerAim) TrackCameraPosition(*cameraTrackerAim);
        ActivateOnly(aimVirtualCamera.Get());
        break;
    case State::Shoting:
        KillRankingTween();
        _canScroll = false;
        // A new shot starts on the creature, not on the splash of the one before.
        if (Kwimbo::PlayerController* player = Player(); player && shotVirtualCamera)
            shotVirtualCamera->SetLookAt(&player->transform());
        ActivateOnly(shotVirtualCamera.Get());
        break;
    case State::Ranking:
        // Kills the old tween, clears the scroll flag and rewinds the path itself, so this case
        // needs no clean-up of its own.
        SetRankingCinematicIn();
        ActivateOnly(rankingVirtualCamera.Get());
        break;
    }
}

// A null `live` leaves all three cameras inactive.
void CameraManager::ActivateOnly(engine::VirtualCamera* live) {
    // The others go first, so the live one is the newest active camera whatever the priorities.
    for (engine::VirtualCamera* c :
         {aimVirtualCamera.Get(), shotVirtualCamera.Get(), rankingVirtualCamera.Get()})
        if (c && c != live) c->gameObject().SetActive(false);
    if (live) live->gameObject().SetActive(true);
}

// --- input and follow ---------------------------------------------------------------------------

void CameraManager::OnDrag(const engine::PointerEventData& pointer) {
    const GameplayParams* p = Params();
    if (!p) return;
    const float dt = engine::Time::deltaTime();
    if (_cameraState == State::Ranking) {
        // Drags are ignored while a flight runs; otherwise drag and tween would both write the
        // path position.
        if (!_canScroll) return;
        // A positive delta.y lowers the position. With a scroll speed of 0.5, a 0.02 s frame and a
        // delta of 10, position 1.5 becomes 1.4. The clamp keeps it between the menu view and the
        // end of the flight.
        SetRankingPathPosition(
            std::clamp(rankingPathPosition() - pointer.delta.y * p->rankingScrollSpeed * dt,
                       kMenuPathPosition, kRankingEndPosition));
        return;
    }
    if (_cameraState != State::Aiming) return;
    const Kwimbo::PlayerController* player = Player();
    // While the creature itself is pressed, the drag belongs to the shot and must not turn the
    // camera.
    if (!player || player->KwimboPressed() || !cameraTrackerAim) return;

    const auto [distance, height] = CameraPosition();
    const engine::Vector3 q = player->transform().position();
    engine::Transform& tracker = cameraTrackerAim->transform();
    // Only the horizontal direction from creature to tracker is kept. Distance and height are
    // applied afresh below, so repeated drags cannot drift nearer or farther, and a switch to the
    // spectator values shows at the next drag.
    engine::Vector3 h = tracker.position() - q;
    h.y = 0;
    // A tracker straight above the creature has no direction to turn: start from behind it.
    h = h.sqrMagnitude() > 1e-12f ? h.normalized() : engine::Vector3::back();
    // With a delta.x of 50, a rotation speed of 10 and a 0.02 s frame, the turn is an angle of 10
    // about the vertical axis.
    h = engine::Quaternion::AngleAxis(pointer.delta.x * p->cameraRotationSpeed * dt, engine::Vector3::up()) *
        h;
    tracker.SetPosition(q + engine::Vector3(h.x * distance, height, h.z * distance));
}

void CameraManager::CameraFollowCheckPoint(int kwimboId) {
    if (_cameraState != State::Shoting) return;
    Kwimbo::PlayerController* player = Player();
    // Other creatures raise the same event; only id 0, the player, moves the shot camera.
    if (!player || kwimboId != 0) return;
    const GameplayParams* p = Params();
    engine::VirtualCamera* shot = shotVirtualCamera.Get();
    if (!p) return;
    // Exactly at the water height still counts as above. Setting the target each time also brings
    // the view back from the splash once the creature surfaces.
    if (player->transform().position().y >= p->waterHeight) {
        if (shot) shot->SetLookAt(&player->transform());
        if (cameraTrackerShot) TrackCameraPosition(*cameraTrackerShot);
    } else if (shot) {
        // Under water: the camera stays where it is and turns to the splash.
        if (engine::GameObject* splash = player->splashVFX.node()) shot->SetLookAt(&splash->transform());
    }
}

// --- ranking flight -----------------------------------------------------------------------------

engine::TrackedDolly* CameraManager::rankingTrackedDolly() const {
    return _rankingTrackedDolly.Get();
}

float CameraManager::rankingPathPosition() const {
    const engine::TrackedDolly* dolly = _rankingTrackedDolly.Get();
    return dolly ? dolly->pathPosition : 0.0f;
}

void CameraManager::SetRankingPathPosition(float position) {
    if (engine::TrackedDolly* dolly = _rankingTrackedDolly.Get()) dolly->pathPosition = position;
}

// Clearing the handle as well as killing the tween makes a second call harmless.
void CameraManager::KillRankingTween() {
    if (_rankingTween.IsActive()) _rankingTween.Kill();
    _rankingTween = {};
}

void CameraManager::SetRankingCinematicIn() {
    _canScroll = false;
    KillRankingTween();
    // Rewound before the tween starts, so the flight begins at the menu view wherever scrolling
    // had left the path.
    SetRankingPathPosition(kMenuPathPosition);
    // Both lambdas are copied into the completion callback, because the second leg starts after
    // this function has returned.
    auto get = [this] { return rankingPathPosition(); };
    auto set = [this](float v) { SetRankingPathPosition(v); };
    _rankingTween = engine::Tween::Float(get, set, kRankingMidPosition, 3.25f)
                        .SetEase(engine::Ease::InSine)
                        .SetTarget(gameObject())
                        .OnComplete([this, get, set] {
                            // The second leg takes over the same handle, so KillRankingTween
                            // reaches whichever leg is running. A kill during the first leg means
                            // this one never starts. The whole flight lasts 3.25 + 0.5 + 2 = 5.75
                            // s.
                            _rankingTween = engine::Tween::Float(get, set, kRankingEndPosition, 2.0f)
                                                .SetDelay(0.5f)
                                                .SetEase(engine::Ease::OutSine)
                                                .SetTarget(gameObject())
                                                .OnComplete([this] {
                                                    _rankingTween = {};
                                                    // Scrolling opens before the panel callback runs, so
                                                    // the callback already finds canScroll true.
                                                    _canScroll = true;
                                                    if (showRankingPanel) showRankingPanel();
                                                });
                        });
}

void CameraManager::SetRankingCinematicOut() {
    // Locks scrolling for the way back. The state remains Ranking until the tween completes, so
    // OnDrag would otherwise still accept drags.
    _canScroll = false;
    KillRankingTween();
    // Starts from the current position, which scrolling may have left anywhere from 0 to 2.
    _rankingTween =
        engine::Tween::Float([this] { return rankingPathPosition(); },
                             [this](float v) { SetRankingPathPosition(v); }, kMenuPathPosition, 1.5f)
            .SetDelay(0.25f)
            .SetEase(engine::Ease::InOutSine)
            .SetTarget(gameObject())
            .OnComplete([this] {
                // The handle is emptied first because ChangeCamera kills the tween it finds there,
                // and this one is still inside its own callback.
                _rankingTween = {};
                ChangeCamera(State::Menu);
            });
}

} // namespace Pobbin::Game
