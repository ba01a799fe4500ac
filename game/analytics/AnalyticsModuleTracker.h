#pragma once
/// The module's own tracker: sessions, install cohort and identifiers on AnalyticsUserData,
/// stored under "AnalyticsModule_User_Data". Runs before every other tracker (order -1000).
#include "game/analytics/AScriptableTracker.h"
#include "game/analytics/AnalyticsUserData.h"

#include <chrono>
#include <cstdint>

namespace Orvix::Analytics {

class AnalyticsModuleTracker : public AScriptableTracker<AnalyticsUserData> {
public:
    explicit AnalyticsModuleTracker(std::string name = "AnalyticsModuleTracker")
        : AScriptableTracker<AnalyticsUserData>(std::move(name)) {}

    static constexpr std::string_view PLAYER_PREFS_KEY = "AnalyticsModule_User_Data";
    std::string_view playerPrefsKey() const override { return PLAYER_PREFS_KEY; }
    int executionOrder() const override { return -1000; }

    /// Writes the module version into the user data (stored with the next save).
    void Initialize() override;
    /// Updates the time in game and last-seen time and saves the user data (not flushed).
    void OnBeforeTrackEvent(std::string_view eventName) override;

    /// Session bookkeeping and the launch events.
    void OnSessionStart(bool isInterruption);
    void OnSessionEnded(bool isInterruption);
    /// Tracks "INSTALL_PARAMETERS_RECEIVED" for the product-analytics and attribution services.
    void OnConversionDataReceived();

    void SetAppsFlyerId(std::string_view appsFlyerId) { userData().appsFlyerId = appsFlyerId; }
    void SetIDFA_GAID(std::string_view id) { userData().idfa_gaid = id; }

private:
    bool m_hasSession = false;
    UtcTime m_sessionStartDateTime{};
    std::int32_t m_timeSpentInGameOnSessionStart = 0;
};

} // namespace Orvix::Analytics
