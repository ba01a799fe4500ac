#include "game/scenes/SimBot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/characters/Block.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameDirector.h"
#include "game/core/GameManager.h"
#include "game/core/GameInfoManager.h"
#include "game/core/LevelStage.h"
#include "game/presentation/CameraManager.h"
#include "game/ui/HandTutorial.h"
#include "game/ui/MenuDirector.h"
#include "game/ui/PanelTutorial.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Pobbin::Game {

namespace {

constexpr int kFingerId = 0;
/// An objective closer than this (metres) counts as reached, as for the opponents.
constexpr float kReachDistance = 7.5f;
/// Metres of roll on flat ground the bot expects per m/s of launch speed, before its error
/// (a full-force throw at 40 m/s rolls about 55 m).
constexpr float kMetresPerLaunchSpeed = 1.35f;
constexpr float kMinForce = 0.2f;
/// Extra metres of flat roll the bot allows for each metre its target lies above it: a climb
/// costs speed, and a creature slowing on a slope comes to rest there.
constexpr float kMetresPerClimb = 6.0f;
constexpr float kHeadingErrorDegrees = 4.0f;
constexpr float kForceError = 0.1f;
/// A throw that moves the creature less than this (metres) got it nowhere.
constexpr float kProgressDistance = 1.0f;
/// After each such throw the next one is this much harder, and this much wider (degrees).
constexpr float kBoostPerFailure = 1.35f;
constexpr float kWideningDegrees = 12.0f;
constexpr float kMaxHeadingErrorDegrees = 60.0f;
/// How long the bot waits after a tap for the blocks to move (their move takes 0.5 s).
constexpr float kTapWaitSeconds = 0.7f;
/// The hand's slide takes a second; the bot's drag along it too.
constexpr float kCameraDragSeconds = 1.0f;

Kwimbo::PlayerController* Player() {
    GameDirector* director = GameDirector::instance;
    return director ? director->player.Get() : nullptr;
}

} // namespace

void SimBot::Seed(uint64_t seed) {
    _state = seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull;
    if (_state == 0) _state = 1;
}

float SimBot::Uniform(float lo, float hi) {
    // xorshift64*: small, fast and the same on every platform.
    _state ^= _state >> 12;
    _state ^= _state << 25;
    _state ^= _state >> 27;
    const uint64_t r = _state * 0x2545F4914F6CDD1Dull;
    const float u = static_cast<float>(r >> 40) / static_cast<float>(1ull << 24);
    return lo + (hi - lo) * u;
}

void SimBot::Update() {
    const GameDirector* director = GameDirector::instance;
    Kwimbo::PlayerController* player = Player();
    const bool playing = director && player && director->GameState() == Structs::GameState::Game;
    const float dt = engine::Time::deltaTime();

    if (director && director->GameState() == Structs::GameState::Tutorial) {
        FollowHand(dt);
        return;
    }
    if (_phase == Phase::CameraDrag) pointer->PointerUp(kFingerId, _end);
    if (_phase == Phase::CameraDrag || _phase == Phase::CameraRest) _phase = Phase::Waiting;

    if (!playing) {
        // A round that ends mid-gesture: the finger lifts.
        if (_phase == Phase::Pulling || _phase == Phase::Holding || _phase == Phase::Tapping)
            pointer->PointerUp(kFingerId, _end);
        _phase = Phase::Waiting;
        return;
    }
    if (director->CurrentLevelStage() != _stage) {
        _stage = director->CurrentLevelStage();
        _target = 0;
        _failures = 0;
        _boost = 1;
        _awaitingOutcome = false;
        _levelHasBlocks = false;
        if (_stage) {
            std::vector<Interactive::Block*> blocks;
            _stage->gameObject().GetComponentsInChildren(blocks);
            _levelHasBlocks = !blocks.empty();
        }
    }

    switch (_phase) {
    case Phase::CameraDrag:
    case Phase::CameraRest:
        break; // the camera gestures are played below
    case Phase::Waiting:
        if (player->CanShot()) {
            if (_awaitingOutcome) Learn(player->transform().position());
            _phase = Phase::Thinking;
            _timer = Uniform(0.4f, 1.2f);
        }
        break;
    case Phase::Thinking:
        _timer -= dt;
        if (!player->CanShot()) {
            _phase = Phase::Waiting;
        } else if (_timer <= 0 && _failures > 0 && _levelHasBlocks && _failures % 2 == 1) {
            // Something is in the way: a tap moves every block one position on.
            const engine::Vector2 at = TapPoint();
            pointer->PointerDown(kFingerId, at);
            _end = at;
            _timer = kTapWaitSeconds;
            _phase = Phase::Tapping;
        } else if (_timer <= 0 && Plan()) {
            ++_gestures;
            pointer->PointerDown(kFingerId, _press);
            _pullElapsed = 0;
            _phase = Phase::Pulling;
        }
        break;
    case Phase::Tapping:
        // Lifted on the next frame: short and still, so the HUD reads it as a tap.
        if (_timer == kTapWaitSeconds) pointer->PointerUp(kFingerId, _end);
        _timer -= dt;
        if (_timer <= 0) {
            // The next throw is planned afresh; it no longer counts as blocked for a tap.
            ++_failures;
            _phase = Phase::Thinking;
        }
        break;
    case Phase::Pulling: {
        _pullElapsed += dt;
        const float t = std::min(_pullElapsed / _pullTime, 1.0f);
        pointer->PointerMove(kFingerId, engine::Vector2::Lerp(_press, _end, t));
        if (t >= 1) {
            _phase = Phase::Holding;
            _timer = Uniform(0.05f, 0.2f);
        }
        break;
    }
    case Phase::Holding:
        _timer -= dt;
        if (_timer <= 0) {
            pointer->PointerUp(kFingerId, _end);
            _phase = Phase::Released;
        }
        break;
    case Phase::Released:
        // A launch takes the creature out of CanShot; a too-weak release leaves it there.
        if (!player->CanShot()) {
            ++_launches;
            _awaitingOutcome = true;
        }
        _phase = Phase::Waiting;
        break;
    }
}

void SimBot::FollowHand(float dt) {
    const UI::MenuDirector* menu = UI::MenuDirector::instance;
    const UI::PanelTutorial* tutorial = menu ? menu->panelTutorial.Get() : nullptr;
    const UI::HandTutorial* hand = tutorial ? tutorial->handTutorial.Get() : nullptr;
    const bool handShowsCamera = hand && tutorial->gameObject().activeInHierarchy() && tutorial->posIndex() == 0 &&
                                 hand->tutorialText.value() == UI::PanelTutorial::kCameraHint;
    switch (_phase) {
    case Phase::CameraDrag: {
        _pullElapsed += dt;
        const float t = std::min(_pullElapsed / kCameraDragSeconds, 1.0f);
        pointer->PointerMove(kFingerId, engine::Vector2::Lerp(_press, _end, t));
        if (t >= 1) {
            pointer->PointerUp(kFingerId, _end);
            _phase = Phase::CameraRest;
            _timer = Uniform(0.3f, 0.6f);
        }
        break;
    }
    case Phase::CameraRest:
        _timer -= dt;
        if (_timer <= 0) _phase = Phase::Waiting;
        break;
    default:
        // Waits for the hand (and the released finger shows it again) before copying it.
        if (handShowsCamera && hand->handAlpha() > 0.5f) {
            const engine::Vector3 a = hand->gestureStart(), b = hand->gestureEnd();
            _press = {a.x, a.y};
            _end = {b.x, b.y};
            ++_cameraDrags;
            pointer->PointerDown(kFingerId, _press);
            _pullElapsed = 0;
            _phase = Phase::CameraDrag;
        } else {
            _phase = Phase::Waiting;
        }
        break;
    }
}

bool SimBot::Plan() {
    Kwimbo::PlayerController* player = Player();
    const engine::Camera* camera = Kwimbo::PlayerController::AimCamera();
    if (!player || !camera || !_stage || _stage->objectives.empty() || !GameInfoManager::instance)
        return false;
    const GameplayParams& params = GameInfoManager::instance->gameplayParams;

    const engine::Vector3 position = player->transform().position();
    const int last = static_cast<int>(_stage->objectives.size()) - 1;
    while (_target < last) {
        const engine::GameObject* objective = _stage->objectives[_target].Get();
        if (objective && (objective->transform().position() - position).magnitude() >= kReachDistance) break;
        ++_target;
    }
    const engine::GameObject* objective = _stage->objectives[_target].Get();
    if (!objective) return false;

    engine::Vector3 toTarget = objective->transform().position() - position;
    const float climb = std::max(toTarget.y, 0.0f);
    toTarget.y = 0;
    const float distance = toTarget.magnitude() + climb * kMetresPerClimb;
    const float spread =
        std::min(kHeadingErrorDegrees + kWideningDegrees * static_cast<float>(_failures), kMaxHeadingErrorDegrees);
    const float heading = Uniform(-spread, spread);
    const engine::Vector3 w =
        (engine::Quaternion::AngleAxis(heading, engine::Vector3::up()) * toTarget).normalized();
    const float metresPerForce = std::max(params.maxShootForce * kMetresPerLaunchSpeed, 1.0f);
    float force = std::clamp(distance / metresPerForce, kMinForce, 1.0f) * _boost *
                  (1 + Uniform(-kForceError, kForceError));
    force = std::clamp(force, kMinForce, 1.0f);
    _launchPosition = position;

    // The aim launches opposite to the pull as seen from the camera, so pull along -w.
    const CameraManager* cameras = GameDirector::instance->cameraManager.Get();
    if (!cameras) return false;
    const auto [forward, right] = cameras->CameraDirection();
    engine::Vector2 pull(-engine::Vector3::Dot(w, right), -engine::Vector3::Dot(w, forward));
    if (pull.sqrMagnitude() < 1e-6f) return false;
    // The pull is measured in reference pixels: the finger travels fewer on a smaller screen.
    pull = pull.normalized() * (force * params.dragDistance / GameManager::ReferencePixelsPerScreenPixel());

    const engine::Vector3 screen = camera->WorldToScreenPoint(position);
    if (screen.z <= 0) return false;
    const float width = static_cast<float>(camera->pixelWidth());
    const float height = static_cast<float>(camera->pixelHeight());
    _press = engine::Vector2(screen.x + Uniform(-6, 6), screen.y + Uniform(-6, 6));
    if (_press.x < 0 || _press.y < 0 || _press.x > width || _press.y > height) return false;
    // A finger stays on the glass: a pull that would leave the screen is shortened.
    engine::Vector2 end = _press + pull;
    float scale = 1;
    if (end.x < 0) scale = std::min(scale, _press.x / -pull.x);
    if (end.x > width) scale = std::min(scale, (width - _press.x) / pull.x);
    if (end.y < 0) scale = std::min(scale, _press.y / -pull.y);
    if (end.y > height) scale = std::min(scale, (height - _press.y) / pull.y);
    _end = _press + pull * scale;
    _pullTime = Uniform(0.25f, 0.5f);
    return true;
}

void SimBot::Learn(engine::Vector3 restPosition) {
    _awaitingOutcome = false;
    engine::Vector3 moved = restPosition - _launchPosition;
    moved.y = 0;
    if (moved.magnitude() >= kProgressDistance) {
        // It worked: aim as carefully as before, and forget half the extra force.
        _failures = 0;
        _boost = std::max(1.0f, _boost * 0.75f);
        return;
    }
    // Stopped by something, or back where it started after a fall.
    ++_failures;
    _boost = std::min(_boost * kBoostPerFailure, 1.0f / kMinForce);
}

engine::Vector2 SimBot::TapPoint() const {
    const engine::Camera* camera = Kwimbo::PlayerController::AimCamera();
    const float width = camera ? static_cast<float>(camera->pixelWidth()) : 1080.0f;
    const float height = camera ? static_cast<float>(camera->pixelHeight()) : 1920.0f;
    // Below the top bar, to the side of the creature, which the camera keeps near the centre.
    return {width * 0.15f, height * 0.6f};
}

} // namespace Pobbin::Game
