// User-data records: cohort dates, week numbers, device type, packed dates, loading and
// validation.
#include "AnalyticsTestSupport.h"

#include "game/analytics/EmptyUserData.h"
#include "game/analytics/UserDataLoader.h"

#include "engine/platform/sdk/AppIdentity.h"

#include <chrono>

using namespace analytics_test;
using namespace std::chrono;

namespace {
// Builds a UTC time from calendar parts; the hour defaults to midnight.
UtcTime At(int y, unsigned m, unsigned d, int hour = 0) {
    return sys_days{year{y} / month{m} / day{d}} + hours{hour};
}
} // namespace

TEST(AnalyticsUserDataTest, CohortOfADateFollowsTheCalendarRules) {
    struct Case {
        UtcTime date;
        int dayNumber, weekday, week;
    };
    // Weekdays run from 1 for Monday to 7 for Sunday. Week 1 starts on 1 January whatever the
    // weekday, and every Monday starts a new week. For 7 March 2021: day 31+28+7 = 66; the year
    // began on a Friday, so week 1 had 3 days, and the other 63 fill 9 weeks, giving week 10. ISO
    // weeks differ: they put 1 January 2023 in week 52 of the year before.
    const Case cases[] = {
        {At(2021, 3, 7), 66, 7, 10},    // a Sunday
        {At(2023, 1, 1), 1, 7, 1},      // a Sunday, in week 1
        {At(2023, 1, 2), 2, 1, 2},      // the next Monday starts week 2
        {At(2020, 12, 31), 366, 4, 53}, // a Thursday of a leap year
        {At(2012, 12, 31), 366, 1, 54}, // a leap year that began on a Sunday
        {At(2026, 1, 1), 1, 4, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnalyticsUserData::DayOfYear(c.date), c.dayNumber) << AnalyticsUserData::FormatDate(c.date);
        EXPECT_EQ(AnalyticsUserData::GetWeekdayNumber(c.date), c.weekday)
            << AnalyticsUserData::FormatDate(c.date);
        EXPECT_EQ(AnalyticsUserData::GetWeekNumber(c.date), c.week) << AnalyticsUserData::FormatDate(c.date);
    }
    EXPECT_EQ(AnalyticsUserData::FormatDate(At(2021, 3, 7, 23)), "2021-03-07");
}

// A tick is 100 nanoseconds. The ticks take the low 62 bits of the number and the kind sits above
// them, so a UTC time has bit 62 set. Unpacking has to remove that bit before it reads the ticks.
TEST(AnalyticsUserDataTest, PackedDateTimeHoldsTicksAndTheUtcKind) {
    const UtcTime t = At(2021, 3, 7, 12);
    const std::int64_t packed = AnalyticsUserData::PackDateTime(t);
    // 2021-03-07 12:00:00 is 637507152000000000 ticks after 0001-01-01.
    EXPECT_EQ(packed, 637507152000000000LL + (std::int64_t{1} << 62));
    EXPECT_EQ(AnalyticsUserData::UnpackDateTime(packed), t);
}

// Arguments are width, height and dots per inch. 1080 by 1920 has a diagonal of about 2203 pixels,
// at 480 dpi 4.6 inches: a phone. 1600 by 2560 at 240 dpi is about 12.6 inches: a tablet. A
// density of 0 gives no usable size and counts as "tab".
TEST(AnalyticsUserDataTest, DeviceTypeByScreenDiagonal) {
    EXPECT_EQ(AnalyticsUserData::GetDeviceType(1080, 1920, 480), "phone");
    EXPECT_EQ(AnalyticsUserData::GetDeviceType(1600, 2560, 240), "tab");
    EXPECT_EQ(AnalyticsUserData::GetDeviceType(1080, 1920, 0), "tab");
    EXPECT_EQ(AnalyticsUserData::GetDeviceType(700, 0, 100), "phone") << "exactly 7 inches is a phone";
}

TEST_F(AnalyticsTest, ANewRecordIsInitialisedStoredAndLoadedBack) {
    GameRun run(dataDir());
    // Fixed before loading, because a new record takes its cohort and login dates from the clock
    // at that moment.
    run.harness->clock().SetUtc(At(2021, 3, 7, 12));
    auto record = UserDataLoader::Load<AnalyticsUserData>("AnalyticsModule_User_Data");
    EXPECT_TRUE(
        run.log().Contains("Creating new user (AnalyticsModule_User_Data)\n[UserData] lastLoginDateTime:"
                           "2021-03-07 12:00:00\nappName:Kwimbo"));
    EXPECT_EQ(record.cohortDay, "2021-03-07");
    EXPECT_EQ(record.cohortDayNumber, 66);
    EXPECT_EQ(record.cohortYearNumber, 2021);
    EXPECT_EQ(record.cohortWeekday, 7);
    EXPECT_EQ(record.cohortWeekNumber, 10);
    EXPECT_TRUE(record.isNewUser);
    EXPECT_FALSE(record.deviceId.empty());
    EXPECT_EQ(record.startVersion, engine::sdk::AppIdentity::version());
    const std::string stored = run.Stored("AnalyticsModule_User_Data");
    // A search from the back limited to position 0 matches only at the very start, so this is a
    // prefix check. It stops before the device id, whose value the test does not know.
    EXPECT_EQ(
        stored.rfind(R"({"playerPrefsKey":"AnalyticsModule_User_Data","appName":"Kwimbo","deviceId":)", 0),
        0u)
        << stored;
    // This is the packed form from the test above: 637507152000000000 ticks plus 2 to the power of
    // 62.
    EXPECT_NE(stored.find(R"("isNewUser":true,"lastSessionDateTime":5249193170427387904})"),
              std::string::npos);

    auto again = UserDataLoader::Load<AnalyticsUserData>("AnalyticsModule_User_Data");
    // The second load has to return the stored record unchanged, device id included, and the log
    // count below confirms that no new user was made.
    EXPECT_EQ(again.ToJson(), stored);
    EXPECT_EQ(run.log().Count("Creating new user"), 1u);

    ValueMap properties;
    again.Populate(properties);
    std::vector<std::string> keys;
    for (const auto& e : properties)
        keys.push_back(e.key);
    // Property names differ from the stored member names, and their order is part of the check.
    // Members such as isNewUser are stored but not sent as user properties.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"app", "uuid", "appsflyer_id", "idfa_gaid", "cohort_day",
                                        "cohort_day_number", "cohort_year_number", "cohort_weekday",
                                        "cohort_week_number", "start_version", "device_type", "app_version",
                                        "session", "active_days_after_install", "time_spent_in_game",
                                        "session_uninterrupted", "last_seen", "analytics_module_version"}));
    EXPECT_EQ(properties.Find("last_seen")->index(), 3u) << "a 64-bit integer";
}

TEST_F(AnalyticsTest, InvalidOrUnreadableStoredRecordsAreKeptAsideAndReplacedForTheSameUser) {
    GameRun run(dataDir());
    auto record = UserDataLoader::Load<AnalyticsUserData>("U");
    EXPECT_TRUE(record.isNewUser) << "nothing was stored: a new install";
    record.sessionCount = -1;
    record.Save();
    // Captured before the next load, which replaces the text under "U" and would leave nothing to
    // compare the kept copy with.
    const std::string invalid = engine::PlayerPrefs::GetString("U");
    auto replaced = UserDataLoader::Load<AnalyticsUserData>("U");
    EXPECT_TRUE(run.log().Contains(engine::LogLevel::Error, "session is invalid :: -1"));
    EXPECT_TRUE(run.log().Contains(engine::LogLevel::Error, "Old user, but data is not valid!\nuserData: "));
    EXPECT_EQ(replaced.sessionCount, 0);
    EXPECT_FALSE(replaced.isNewUser) << "a lost record is no new install: no second first launch";
    EXPECT_EQ(engine::PlayerPrefs::GetString("U.corrupt"), invalid) << "its text is kept, not dropped";

    // Here the text is valid JSON but a count holds a string, so reading fails before validation
    // is reached, and a different error is logged.
    engine::PlayerPrefs::SetString("U", R"({"sessionCount":"many"})");
    EXPECT_FALSE(UserDataLoader::Load<AnalyticsUserData>("U").isNewUser);
    EXPECT_TRUE(run.log().Contains(engine::LogLevel::Error, "Old user, but serialization failed!"));
    // There is one ".corrupt" place per key: the newer bad text has replaced the one kept a few
    // lines above.
    EXPECT_EQ(engine::PlayerPrefs::GetString("U.corrupt"), R"({"sessionCount":"many"})");
    EXPECT_EQ(UserDataLoader::Load<AnalyticsUserData>("U").sessionCount, 0);

    struct Rule {
        void (*breakIt)(AnalyticsUserData&);
        const char* message;
    };
    // Each row spoils a single member. A name of one blank counts as missing, the cohort numbers
    // may not be 0, and the counters and times may not be negative. The differing negative numbers
    // show that the message carries the offending value.
    const Rule rules[] = {
        {[](AnalyticsUserData& u) { u.appName = " "; }, "appName is invalid"},
        {[](AnalyticsUserData& u) { u.deviceId.clear(); }, "deviceId is invalid"},
        {[](AnalyticsUserData& u) { u.cohortDay.clear(); }, "cohortDay is invalid"},
        {[](AnalyticsUserData& u) { u.startVersion.clear(); }, "startVersion is invalid"},
        {[](AnalyticsUserData& u) { u.cohortDayNumber = 0; }, "cohortDayNumber is invalid"},
        {[](AnalyticsUserData& u) { u.cohortYearNumber = 0; }, "cohortYearNumber is invalid"},
        {[](AnalyticsUserData& u) { u.appVersion.clear(); }, "appVersion is invalid"},
        {[](AnalyticsUserData& u) { u.deviceType.clear(); }, "deviceType is invalid"},
        {[](AnalyticsUserData& u) { u.uninterruptedSessionCount = -2; },
         "uninterrupted session is invalid :: -2"},
        {[](AnalyticsUserData& u) { u.timeSpentInGame = -3; }, "timeSpentInGame is invalid :: -3"},
        {[](AnalyticsUserData& u) { u.lastSeen = -4; }, "lastSeen is invalid :: -4"},
    };
    for (const Rule& rule : rules) {
        // A fresh copy for each rule, so the damage from one row cannot make the next one fail.
        AnalyticsUserData u = replaced;
        EXPECT_TRUE(u.IsValid());
        rule.breakIt(u);
        // Cleared after the valid check and before the failing one, so the message found below can
        // only come from this rule.
        run.log().Clear();
        EXPECT_FALSE(u.IsValid()) << rule.message;
        EXPECT_TRUE(run.log().Contains(engine::LogLevel::Error, rule.message)) << rule.message;
    }
}

TEST_F(AnalyticsTest, EmptyRecordsStoreOnlyTheirKey) {
    GameRun run(dataDir());
    auto record = UserDataLoader::Load<EmptyUserData>("NO_USER_DATA");
    // Loading a key for the first time already stores the new record; the test never calls Save.
    EXPECT_EQ(run.Stored("NO_USER_DATA"), R"({"playerPrefsKey":"NO_USER_DATA"})");
    ValueMap map;
    record.Populate(map);
    EXPECT_TRUE(map.empty());
}
