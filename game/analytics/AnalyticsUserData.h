#pragma once
/// The module's own user data: install cohort, device, sessions and time in game.
/// Stored under "AnalyticsModule_User_Data" by the module's tracker.
#include "game/analytics/AUserData.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace Orvix::Analytics {

using UtcTime = std::chrono::system_clock::time_point;

class AnalyticsUserData : public AUserData {
public:
    // Persisted, in this order after "playerPrefsKey".
    std::string appName;
    std::string deviceId;
    std::string deviceType; ///< "tab" or "phone"
    std::string appsFlyerId;
    std::string idfa_gaid;
    std::string cohortDay; ///< UTC creation date, "yyyy-MM-dd"
    std::int32_t cohortDayNumber = 0;
    std::int32_t cohortYearNumber = 0;
    std::int32_t cohortWeekday = 0; ///< 1 = Monday … 7 = Sunday
    std::int32_t cohortWeekNumber = 0;
    std::string startVersion;
    std::string appVersion;
    std::int32_t sessionCount = 0;
    std::int32_t uninterruptedSessionCount = 0;
    std::int32_t sessionDuringDayCount = 0;
    std::int32_t activeDaysAfterInstall = 0;
    std::int32_t timeSpentInGame = 0; ///< seconds
    std::string analyticsModuleVersion;
    std::int64_t lastSeen = 0; ///< Unix seconds of the last tracked event; 0 = never
    bool isNewUser = false;
    std::int64_t lastSessionDateTime = 0; ///< packed UTC date-time (PackDateTime)

    void InitializeUserData() override;
    /// A record lost to damage is no new install: no second first-launch event.
    void ReplacesLostRecord() override { isNewUser = false; }
    bool IsValid() override;
    void Populate(ValueMap& map) override;
    std::string ToString() const override;
    std::string ToJson() const override;
    bool FromJson(std::string_view text, std::string& reason) override;

    /// Sunday 7, Monday 1 … Saturday 6 of the UTC date.
    static std::int32_t GetWeekdayNumber(UtcTime date);
    /// Week of the year, week 1 holding 1 January, weeks beginning on Monday.
    static std::int32_t GetWeekNumber(UtcTime date);
    /// "tab" when the screen's diagonal is over 7 inches, else "phone".
    static std::string GetDeviceType();
    /// The same rule for a given size in pixels and density in dots per inch.
    static std::string GetDeviceType(int width, int height, float dpi);

    /// 100-ns ticks since 0001-01-01 00:00:00 with the UTC kind bit (2^62) set.
    static std::int64_t PackDateTime(UtcTime time);
    static UtcTime UnpackDateTime(std::int64_t packed);
    /// Day of the year (1-366) and year of the UTC date.
    static std::int32_t DayOfYear(UtcTime time);
    static std::int32_t Year(UtcTime time);
    /// "yyyy-MM-dd" of the UTC date, ASCII digits.
    static std::string FormatDate(UtcTime time);
    /// Unix seconds, truncated toward zero.
    static std::int64_t UnixSeconds(UtcTime time);
};

} // namespace Orvix::Analytics
