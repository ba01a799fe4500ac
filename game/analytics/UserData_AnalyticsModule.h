/*
 * Holds compile-time text constants only, with no state and nothing to construct at run time, so
 * code that needs one of these properties can share a single spelling of its key.
 */
#pragma once
/// The user-property keys of the module's own user data, in the order they are added.
#include <string_view>

namespace Orvix::Analytics {

struct UserData_AnalyticsModule {
    static constexpr std::string_view APP_NAME = "app";
    // The text can differ from the constant's name, as "uuid" does here, so match recorded
    // properties by the value.
    static constexpr std::string_view DEVICE_ID = "uuid";
    static constexpr std::string_view APPS_FLYER_ID = "appsflyer_id";
    static constexpr std::string_view IDFA_GAID = "idfa_gaid";
    static constexpr std::string_view COHORT_DAY = "cohort_day";
    static constexpr std::string_view COHORT_DAY_NUMBER = "cohort_day_number";
    static constexpr std::string_view COHORT_YEAR_NUMBER = "cohort_year_number";
    static constexpr std::string_view COHORT_WEEKDAY = "cohort_weekday";
    static constexpr std::string_view COHORT_WEEK_NUMBER = "cohort_week_number";
    static constexpr std::string_view START_VERSION = "start_version";
    static constexpr std::string_view DEVICE_TYPE = "device_type";
    static constexpr std::string_view APP_VERSION = "app_version";
    // Stored as plain "session", beside "session_uninterrupted" further down. Editing such a text
    // makes later values arrive under a new property, while those already recorded stay under the
    // old one.
    static constexpr std::string_view SESSION_COUNT = "session";
    static constexpr std::string_view ACTIVE_DAYS_AFTER_INSTALL = "active_days_after_install";
    static constexpr std::string_view TIME_SPENT_IN_GAME = "time_spent_in_game";
    static constexpr std::string_view SESSION_COUNT_UNINTERRUPTED = "session_uninterrupted";
    static constexpr std::string_view LAST_SEEN = "last_seen";
    static constexpr std::string_view ANALYTICS_MODULE_VERSION = "analytics_module_version";
};

} // namespace Orvix::Analytics
