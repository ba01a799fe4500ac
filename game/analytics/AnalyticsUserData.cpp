#include "game/analytics/AnalyticsUserData.h"

#include "game/analytics/AnalyticsDebug.h"
#include "game/analytics/UserData_AnalyticsModule.h"

#include "engine/core/Time.h"
#include "engine/platform/DeviceSettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/sdk/AppIdentity.h"
#include "engine/storage/JsonRecord.h"

#include <cmath>
#include <cstdio>

namespace Orvix::Analytics {

namespace {

// The stored form, fields in declaration order.
struct AnalyticsUserDataStored {
    std::string playerPrefsKey;
    std::string appName, deviceId, deviceType, appsFlyerId, idfa_gaid, cohortDay;
    std::int32_t cohortDayNumber = 0, cohortYearNumber = 0, cohortWeekday = 0, cohortWeekNumber = 0;
    std::string startVersion, appVersion;
    std::int32_t sessionCount = 0, uninterruptedSessionCount = 0, sessionDuringDayCount = 0,
                 activeDaysAfterInstall = 0, timeSpentInGame = 0;
    std::string analyticsModuleVersion;
    std::int64_t lastSeen = 0;
    bool isNewUser = false;
    std::int64_t lastSessionDateTime = 0;
};
// This list names the stored fields for the JSON code. A new persisted field has to be added to
// the struct, to this list and to CopyFields, or its value is lost between save and load.
KWIMBO_RECORD_FIELDS(AnalyticsUserDataStored, playerPrefsKey, appName, deviceId, deviceType, appsFlyerId,
                     idfa_gaid, cohortDay, cohortDayNumber, cohortYearNumber, cohortWeekday, cohortWeekNumber,
                     startVersion, appVersion, sessionCount, uninterruptedSessionCount, sessionDuringDayCount,
                     activeDaysAfterInstall, timeSpentInGame, analyticsModuleVersion, lastSeen, isNewUser,
                     lastSessionDateTime)

// Copies every persisted field between the record and its stored form.
template <class A, class B> void CopyFields(const A& from, B& to) {
    // The template serves both directions because the record and the stored struct use the same
    // member names; ToJson copies out of the record, FromJson copies both ways.
    to.playerPrefsKey = from.playerPrefsKey;
    to.appName = from.appName;
    to.deviceId = from.deviceId;
    to.deviceType = from.deviceType;
    to.appsFlyerId = from.appsFlyerId;
    to.idfa_gaid = from.idfa_gaid;
    to.cohortDay = from.cohortDay;
    to.cohortDayNumber = from.cohortDayNumber;
    to.cohortYearNumber = from.cohortYearNumber;
    to.cohortWeekday = from.cohortWeekday;
    to.cohortWeekNumber = from.cohortWeekNumber;
    to.startVersion = from.startVersion;
    to.appVersion = from.appVersion;
    to.sessionCount = from.sessionCount;
    to.uninterruptedSessionCount = from.uninterruptedSessionCount;
    to.sessionDuringDayCount = from.sessionDuringDayCount;
    to.activeDaysAfterInstall = from.activeDaysAfterInstall;
    to.timeSpentInGame = from.timeSpentInGame;
    to.analyticsModuleVersion = from.analyticsModuleVersion;
    to.lastSeen = from.lastSeen;
    to.isNewUser = from.isNewUser;
    to.lastSessionDateTime = from.lastSessionDateTime;
}

bool IsBlank(const std::string& text) {
    // Only these six ASCII characters count as blank. An empty text skips the loop and is blank
    // too.
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
    return true;
}

// 0001-01-01 to 1970-01-01 in 100-ns ticks.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;
// Bit 62 marks the value as UTC, and the mask keeps the 62 bits below it for the ticks, so either
// part can be taken without disturbing the other.
constexpr std::int64_t kUtcKind = std::int64_t{1} << 62;
constexpr std::int64_t kTicksMask = kUtcKind - 1;

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

std::chrono::year_month_day Date(UtcTime time) {
    // Flooring, not truncating, puts a time before 1970 on its own calendar day instead of the
    // following one.
    return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(time)};
}

/// Monday 0 … Sunday 6.
int WeekdayFromMonday(std::chrono::sys_days day) {
    return static_cast<int>(std::chrono::weekday{day}.iso_encoding()) - 1;
}

} // namespace

std::int64_t AnalyticsUserData::PackDateTime(UtcTime time) {
    // Anything finer than 100 ns is dropped here, so unpacking can return a time slightly earlier
    // than the one packed.
    const auto sinceEpoch = std::chrono::floor<Ticks>(time.time_since_epoch()).count();
    // The Unix epoch itself has sinceEpoch 0 and packs to kUnixEpochTicks with bit 62 set.
    return ((kUnixEpochTicks + sinceEpoch) & kTicksMask) | kUtcKind;
}

UtcTime AnalyticsUserData::UnpackDateTime(std::int64_t packed) {
    // The kind bit must be masked off before the subtraction, otherwise 2^62 would be counted as
    // ticks.
    const std::int64_t ticks = (packed & kTicksMask) - kUnixEpochTicks;
    return UtcTime{std::chrono::duration_cast<UtcTime::duration>(Ticks{ticks})};
}

std::int32_t AnalyticsUserData::DayOfYear(UtcTime time) {
    const auto ymd = Date(time);
    const std::chrono::sys_days first{ymd.year() / std::chrono::January / 1};
    // The difference is 0 on 1 January, so one is added: 1 February gives 31 + 1 = 32, and 31
    // December of a leap year gives 366.
    return static_cast<std::int32_t>((std::chrono::sys_days{ymd} - first).count()) + 1;
}

std::int32_t AnalyticsUserData::Year(UtcTime time) {
    return static_cast<int>(Date(time).year());
}

std::string AnalyticsUserData::FormatDate(UtcTime time) {
    const auto ymd = Date(time);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

std::int64_t AnalyticsUserData::UnixSeconds(UtcTime time) {
    // The cast rounds toward zero, unlike the floor in PackDateTime: 1.5 s before the epoch gives
    // -1, not -2.
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

std::int32_t AnalyticsUserData::GetWeekdayNumber(UtcTime date) {
    // c_encoding counts from Sunday = 0, so only Sunday needs a different number; the other days
    // map to themselves. A weekday made from a real date is always 0 to 6, so the default is just
    // a guard.
    const std::chrono::weekday day{std::chrono::floor<std::chrono::days>(date)};
    switch (day.c_encoding()) {
    case 0:
        return 7;
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 3;
    case 4:
        return 4;
    case 5:
        return 5;
    case 6:
        return 6;
    default:
        return -1;
    }
}

std::int32_t AnalyticsUserData::GetWeekNumber(UtcTime date) {
    const auto ymd = Date(date);
    const std::chrono::sys_days first{ymd.year() / std::chrono::January / 1};
    // Zero-based day of the year, so that 1 January adds nothing to the offset.
    const int d = DayOfYear(date) - 1;
    const int offset = WeekdayFromMonday(first);
    // The offset pads the first week back to its Monday. In 2023, 1 January is a Sunday, so offset
    // is 6: that day gives (0 + 6) / 7 + 1 = 1, and Monday 2 January gives (1 + 6) / 7 + 1 = 2.
    return (d + offset) / 7 + 1;
}

std::string AnalyticsUserData::GetDeviceType(int width, int height, float dpi) {
    const float w = static_cast<float>(width) / dpi;
    const float h = static_cast<float>(height) / dpi;
    // 1080 x 1920 at 400 dpi is 2.7 x 4.8 inches, a diagonal of about 5.5, hence "phone"; 1600 x
    // 2560 at 320 dpi is 5 x 8 inches, about 9.4, hence "tab". Exactly 7 is still a phone.
    const float diagonal = std::sqrt(w * w + h * h);
    return diagonal > 7.0f ? "tab" : "phone";
}

std::string AnalyticsUserData::GetDeviceType() {
    return GetDeviceType(engine::Screen::width(), engine::Screen::height(), engine::Screen::dpi());
}

void AnalyticsUserData::InitializeUserData() {
    // The clock is read once, so all cohort fields describe the same instant even when the call
    // runs across midnight.
    const UtcTime now = engine::Time::UtcNow();
    lastSessionDateTime = PackDateTime(now);
    appName = engine::sdk::AppIdentity::productName();
    cohortDay = FormatDate(now);
    cohortDayNumber = DayOfYear(now);
    cohortYearNumber = Year(now);
    cohortWeekday = GetWeekdayNumber(now);
    cohortWeekNumber = GetWeekNumber(now);
    startVersion = engine::sdk::AppIdentity::version();
    // Without an Android ID the field stays empty, and IsValid then rejects the record.
    deviceId =
        engine::DeviceSettings::GetSecureString(engine::DeviceSettings::kAndroidId).value_or(std::string());
    deviceType = GetDeviceType();
    appVersion = engine::sdk::AppIdentity::version();
    activeDaysAfterInstall = 0;
    timeSpentInGame = 0;
    // Session counters, lastSeen and the advertising identifiers are not set here and keep the
    // values they already have.
    isNewUser = true;
}

bool AnalyticsUserData::IsValid() {
    auto fail = [](const std::string& message) {
        AnalyticsDebug::LogError(message);
        return false;
    };
    // Checks stop at the first failure, so one call logs at most one error. appsFlyerId and
    // idfa_gaid are not checked, so a record without them can still be valid.
    if (IsBlank(appName)) return fail("appName is invalid");
    if (IsBlank(deviceId)) return fail("deviceId is invalid");
    if (IsBlank(cohortDay)) return fail("cohortDay is invalid");
    if (IsBlank(startVersion)) return fail("startVersion is invalid");
    if (cohortDayNumber <= 0) return fail("cohortDayNumber is invalid");
    if (cohortYearNumber <= 0) return fail("cohortYearNumber is invalid");
    if (IsBlank(appVersion)) return fail("appVersion is invalid");
    if (IsBlank(deviceType)) return fail("deviceType is invalid");
    if (sessionCount < 0) return fail("session is invalid :: " + std::to_string(sessionCount));
    if (uninterruptedSessionCount < 0)
        return fail("uninterrupted session is invalid :: " + std::to_string(uninterruptedSessionCount));
    if (timeSpentInGame < 0) return fail("timeSpentInGame is invalid :: " + std::to_string(timeSpentInGame));
    // Zero passes, since it means that no event has been tracked yet.
    if (lastSeen < 0) return fail("lastSeen is invalid :: " + std::to_string(lastSeen));
    return true;
}

void AnalyticsUserData::Populate(ValueMap& map) {
    using K = UserData_AnalyticsModule;
    // The map keeps insertion order, so the order of these calls is the order of the entries.
    // sessionDuringDayCount, isNewUser and lastSessionDateTime are persisted but not added to
    // events.
    AddText(map, K::APP_NAME, appName);
    AddText(map, K::DEVICE_ID, deviceId);
    AddText(map, K::APPS_FLYER_ID, appsFlyerId);
    AddText(map, K::IDFA_GAID, idfa_gaid);
    AddText(map, K::COHORT_DAY, cohortDay);
    AddProperty(map, K::COHORT_DAY_NUMBER, cohortDayNumber);
    AddProperty(map, K::COHORT_YEAR_NUMBER, cohortYearNumber);
    AddProperty(map, K::COHORT_WEEKDAY, cohortWeekday);
    AddProperty(map, K::COHORT_WEEK_NUMBER, cohortWeekNumber);
    AddText(map, K::START_VERSION, startVersion);
    AddText(map, K::DEVICE_TYPE, deviceType);
    AddText(map, K::APP_VERSION, appVersion);
    AddProperty(map, K::SESSION_COUNT, sessionCount);
    AddProperty(map, K::ACTIVE_DAYS_AFTER_INSTALL, activeDaysAfterInstall);
    AddProperty(map, K::TIME_SPENT_IN_GAME, timeSpentInGame);
    AddProperty(map, K::SESSION_COUNT_UNINTERRUPTED, uninterruptedSessionCount);
    AddProperty(map, K::LAST_SEEN, lastSeen);
    AddText(map, K::ANALYTICS_MODULE_VERSION, analyticsModuleVersion);
}

std::string AnalyticsUserData::ToString() const {
    const UtcTime last = UnpackDateTime(lastSessionDateTime);
    const auto secondsOfDay =
        std::chrono::floor<std::chrono::seconds>(last) - std::chrono::floor<std::chrono::days>(last);
    char clock[32]; // room for any long, though a day has fewer than 24 hours
    const long s = static_cast<long>(secondsOfDay.count());
    std::snprintf(clock, sizeof clock, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    std::string text = "[UserData] lastLoginDateTime:" + FormatDate(last) + " " + clock + "\n";
    text += "appName:" + appName + " | deviceId:" + deviceId + " | cohortDay:" + cohortDay +
            " | cohortDayNumber:" + std::to_string(cohortDayNumber) +
            " | cohortYearNumber:" + std::to_string(cohortYearNumber) + " | startVersion:" + startVersion +
            "\n";
    text += "appVersion:" + appVersion + " | deviceType:" + deviceType +
            " | session:" + std::to_string(sessionCount) +
            " | daysAfterInstall:" + std::to_string(activeDaysAfterInstall) +
            " | timeSpentInGame:" + std::to_string(timeSpentInGame) + "\n\n";
    text += ToJson();
    return text;
}

std::string AnalyticsUserData::ToJson() const {
    AnalyticsUserDataStored stored;
    CopyFields(*this, stored);
    return engine::JsonUtility::ToJson(stored);
}

bool AnalyticsUserData::FromJson(std::string_view text, std::string& reason) {
    AnalyticsUserDataStored stored;
    // The copy starts from the current values, so a field that the overwrite leaves alone keeps
    // its present value instead of falling back to a default.
    CopyFields(*this, stored);
    if (auto r = engine::JsonUtility::FromJsonOverwrite(text, stored); !r) {
        reason = r.Reason();
        return false;
    }
    // Reached only after a successful read; on failure the caller gets the reason and this object
    // is unchanged.
    CopyFields(stored, *this);
    return true;
}

} // namespace Orvix::Analytics
