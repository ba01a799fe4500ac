/*
 * Passes the engine's frame, physics and after-frame calls on to the event hub, and keeps the
 * settings and screen figures that other components read. Awake registers the manager, subscribes
 * it, reads the stored switches, measures the screen, then sets up language and tweening. The
 * setting fields are public: a caller changes them first, and ChangeSound or UpdateGameStepInfo
 * then writes their current values to the store.
 */
#include "game/core/GameManager.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/platform/Locale.h"
#include "engine/platform/Md5.h"
#include "engine/platform/Screen.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "game/common/TorvikUtils.h"
#include "game/core/EventsManager.h"
#include "game/core/PlayerPrefsX.h"

#include <cmath>

namespace Pobbin::Game {

namespace {

std::string Num(float v) {
    std::string s;
    engine::Locale::Current().AppendFloat(s, v);
    return s;
}
std::string Num(int v) {
    std::string s;
    engine::Locale::Current().AppendInt(s, v);
    return s;
}
std::string Text(engine::Vector2 v) {
    return "(" + Num(v.x) + ", " + Num(v.y) + ")";
}
// A caller joining this to a literal must wrap it in std::string first, because two char pointers
// cannot be added.
const char* Text(bool b) {
    return b ? "True" : "False";
}

} // namespace

void GameManager::Awake() {
    if (!instance) instance = this; // a second manager stays unregistered but runs the rest
    // SplashDirector unloads the boot scene once the menu is up; the manager has to outlive that.
    world().DontDestroyOnLoad(gameObject());
    EventsManager::OnChangeSound.Subscribe(this, &GameManager::ChangeSound);
    _subscribed = true;

    // On a first start no key exists, so all three switches come up on although the fields
    // initialise to false.
    isSoundOn = PlayerPrefsX::GetBool("SOUND_ACTIVE", true);
    isMusicOn = PlayerPrefsX::GetBool("MUSIC_ACTIVE", true);
    isNotificationsOn = PlayerPrefsX::GetBool("NOTIFICATION_ACTIVE", true);
    ftueStep = engine::PlayerPrefs::GetInt("FTUE_STEP", 0);

    const engine::Resolution display = engine::Screen::currentResolution();
    TorvikUtils::Log("HEIGHT: " + Num(display.height) + " WIDTH: " + Num(display.width));
    const float ratio = display.width > 0 ? static_cast<float>(display.height) / display.width : 0.0f;
    TorvikUtils::Log("RATIO: " + Num(ratio));
    // Provisional: CalculateResolution below overwrites it from the screen's own width and height.
    isNormalRatio = ratio < 1.8f;

    // The lower-left corner's world point needs the main camera, which the camera module
    // provides; until one exists the corner reads as the world origin.
    worldDelimeters = TorvikUtils::Abs(worldDelimeters);
    TorvikUtils::Log("Esquina inferior: " + Text(worldDelimeters));

    CalculateResolution();
    StartCoroutine(ReCalculateResolution());
    LoadData();
}

void GameManager::OnDestroy() {
    // Without this the hub would keep calling a destroyed manager.
    if (_subscribed) EventsManager::OnChangeSound.Unsubscribe(this, &GameManager::ChangeSound);
    _subscribed = false;
    // Destroying a second manager must leave the registered one in place.
    if (instance == this) instance = nullptr;
}

// --- the frame beat -------------------------------------------------------------------------

void GameManager::Update() {
    EventsManager::CastUpdate();
}
void GameManager::FixedUpdate() {
    EventsManager::CastFixedUpdate();
}
void GameManager::LateUpdate() {
    EventsManager::CastLateUpdate();
}

// --- settings ---------------------------------------------------------------------------------

void GameManager::LoadData() {
    currentLanguage = "en-US";
    engine::TweenSettings tweens;
    tweens.recycleTweens = false;
    tweens.safeMode = false;
    tweens.logBehaviour = engine::LogBehaviour::Verbose;
    engine::Tween::Init(tweens);
}

void GameManager::ActiveLanguage() {
    currentLanguage = "en-US";
}

void GameManager::ChangeSound() {
    PlayerPrefsX::SetBool("SOUND_ACTIVE", isSoundOn);
    PlayerPrefsX::SetBool("MUSIC_ACTIVE", isMusicOn);
    // The settings panel's notification toggle travels with the sound settings.
    PlayerPrefsX::SetBool("NOTIFICATION_ACTIVE", isNotificationsOn);
}

void GameManager::UpdateGameStepInfo() {
    engine::PlayerPrefs::SetInt("FTUE_STEP", ftueStep);
}

void GameManager::DoPause() {
    // Reads isPaused before the flip, so the order matters: while running it is false, the scale
    // becomes 0, then the flag turns true. Resuming sets 1, whatever the scale was before.
    engine::Time::SetTimeScale(isPaused ? 1.0f : 0.0f);
    isPaused = !isPaused;
}

bool GameManager::Lotery(float percentage) const {
    // With 25 about a quarter of the draws win; 100 or more wins every time, a negative value
    // never.
    return engine::Random::Range(0.0f, 100.0f) <= percentage;
}

std::string GameManager::GetMd5Hash(std::string_view input) const {
    return engine::Md5::Hex(input).value_or(std::string());
}

// --- screen ---------------------------------------------------------------------------------

void GameManager::UpdateRatio() {
    const int w = engine::Screen::width();
    // The cast avoids integer division, which would turn 1920 / 1080 into 1. A zero width gives 0
    // and so counts as normal.
    const float ratio = w > 0 ? static_cast<float>(engine::Screen::height()) / w : 0.0f;
    isNormalRatio = ratio < 1.8f;
}

float GameManager::ReferencePixelsPerScreenPixel() {
    const int H = engine::Screen::height();
    const int W = engine::Screen::width();
    if (W <= 0 || H <= 0) return 1.0f;
    // The same fit as CalculateResolution: tablets keep the base height, phones its width.
    const bool tablet = static_cast<float>(H) / static_cast<float>(W) <= 1.5f;
    // A 1440 x 2960 phone gives 1080 / 1440 = 0.75, so a 100 pixel drag counts as 75; a 1536 x
    // 2048 tablet gives 1920 / 2048 = 0.9375.
    return tablet ? 1920.0f / static_cast<float>(H) : 1080.0f / static_cast<float>(W);
}

void GameManager::CalculateResolution() {
    const int H = engine::Screen::height();
    const int W = engine::Screen::width();
    const float r = W > 0 ? static_cast<float>(H) / W : 0.0f;
    isIpad = r <= 1.5f;
    isNormalRatio = r < 1.8f;
    // Holds the length of the side that is not fixed, not a ratio: 1536 x 2048 (ratio 1.33) gives
    // 1440 x 1920, and 1440 x 2960 (ratio 2.06) gives 1080 x 2220.
    float scaleFactor;
    if (isIpad) {
        scaleFactor = H > 0 ? static_cast<float>(W) * 1920.0f / H : 0.0f;
        currentResolution = {scaleFactor, 1920.0f};
    } else {
        scaleFactor = W > 0 ? static_cast<float>(H) * 1080.0f / W : 0.0f;
        currentResolution = {1080.0f, scaleFactor};
    }
    const engine::Rect safe = engine::Screen::safeArea();
    // The safe area's y is the bottom strip, so the top is what remains: height 2400 with a safe
    // height of 2240 at y 60 leaves 100 above.
    notchTop = H - static_cast<int>(safe.height) - static_cast<int>(safe.y);
    notchBottom = static_cast<int>(safe.y);
    TorvikUtils::Log("Is Ipad: " + std::string(Text(isIpad)) + " Screen Height: " + Num(H) +
                         " Screen width: " + Num(W) + " Scale Factor: " + Num(scaleFactor) +
                         " Current Res: " + Text(currentResolution),
                     engine::Color::red());
}

engine::Routine GameManager::ReCalculateResolution() {
    // Awake carries on during this wait, so early readers see the first measurement. There is one
    // repeat only; later size changes need another CalculateResolution call.
    co_await engine::WaitForSeconds{0.2f};
    CalculateResolution();
}

} // namespace Pobbin::Game
