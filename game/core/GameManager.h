#pragma once
/// The application-wide component: the frame beat of the event hub, the persisted settings,
/// the screen measurement, language and tweening set-up, pause, a lottery and MD5 text.
///
/// Created in the boot scene and kept across scene loads. It is the only game component the
/// engine calls each frame, physics step and after-frame; each call raises the hub's event.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"

#include <string>
#include <string_view>

namespace Pobbin::Game {

class GameManager : public engine::Component {
public:
    /// Stars a playable level counts for.
    static constexpr int ScoreMultiply = 3;

    /// Always "en-US".
    std::string currentLanguage;
    bool isSoundOn = false;         ///< "SOUND_ACTIVE"
    bool isMusicOn = false;         ///< "MUSIC_ACTIVE"
    bool isNotificationsOn = false; ///< "NOTIFICATION_ACTIVE"
    bool isPaused = false;
    /// Screen height / width is below 1.8 (not a tall phone).
    bool isNormalRatio = false;
    /// Screen height / width is at most 1.5 (tablet-shaped).
    bool isIpad = false;
    /// First-run progress step ("FTUE_STEP").
    int ftueStep = 0;
    /// Pixels of the unsafe strips at the top and bottom of the screen.
    int notchTop = 0;
    int notchBottom = 0;
    /// Reference resolution fitted to the screen's aspect (1080 x 1920 portrait base).
    engine::Vector2 currentResolution;
    /// |x|, |y| of the world point the main camera shows at the screen's lower-left corner.
    engine::Vector2 worldDelimeters;

    /// Reference pixels (of the 1080 x 1920 portrait base fitted to the screen's aspect) in one
    /// pixel of the current screen, so distances a finger travels mean the same on any screen;
    /// 1 when the screen has no size yet.
    static float ReferencePixelsPerScreenPixel();

    /// The registered manager (the first created), or null.
    static inline GameManager* instance = nullptr;
    static GameManager* Instance() { return instance; }

    void LoadData();
    void ActiveLanguage();
    /// Recomputes isNormalRatio from the current screen.
    void UpdateRatio();
    /// Stores isSoundOn and isMusicOn (subscribed to the hub's OnChangeSound).
    void ChangeSound();
    /// Stores ftueStep.
    void UpdateGameStepInfo();
    /// Toggles pause: time scale 1 if paused, else 0; then flips isPaused.
    void DoPause();
    /// True if a uniform draw from [0, 100] is at most `percentage`.
    bool Lotery(float percentage) const;
    /// MD5 of the UTF-8 bytes of `input` as 32 lower-case hex digits ("" if MD5 is unavailable).
    std::string GetMd5Hash(std::string_view input) const;
    /// Measures the screen: isIpad, isNormalRatio, currentResolution, notchTop/Bottom.
    void CalculateResolution();
    /// Waits 0.2 s, then measures again.
    engine::Routine ReCalculateResolution();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    bool _subscribed = false;
};

} // namespace Pobbin::Game
