#pragma once
/// The game's tracker: its start event and level results.
#include "game/analytics/AScriptableTracker.h"
#include "game/analytics/game/GameUserData.h"

#include <memory>
#include <string>
#include <string_view>

namespace Orvix::Analytics {

class GameAnalyticsTracker : public AScriptableTracker<GameUserData> {
public:
    static constexpr std::string_view TYPE_NAME = "GameAnalyticsTracker";
    static constexpr std::string_view PLAYER_PREFS_KEY = "Tummo_UserData";

    explicit GameAnalyticsTracker(std::string name = std::string(TYPE_NAME))
        : AScriptableTracker<GameUserData>(std::move(name)) {}

    std::string_view playerPrefsKey() const override { return PLAYER_PREFS_KEY; }
    /// Tracks "Initializing my awesome game tracker!" for the product-analytics service.
    void Initialize() override;
    /// Tracks "game_level_completed" with "level" and "stars" for `m_endPoint`.
    void TrackLevelEnd(int level, int position);

    /// The service of the level events; set in the tracker's settings entry ("m_endPoint").
    ETrackingEndpoint m_endPoint = ETrackingEndpoint::AMPLITUDE;

    /// Makes the type known to the settings (idempotent). Call before starting the module.
    static void Register();
};

} // namespace Orvix::Analytics
