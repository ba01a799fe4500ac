/*
 * Keeps the user's session counters and play time up to date and sends the session and
 * install-attribution events. OnSessionStart fixes the start time and the play time so far;
 * OnBeforeTrackEvent and OnSessionEnded measure from that start, so it has to run before them. The
 * user data is saved at each event seen and at the end of a session start.
 */
#include "game/analytics/AnalyticsModuleTracker.h"

#include "game/analytics/AnalyticsDebug.h"
#include "game/analytics/AnalyticsEvents.h"
#include "game/analytics/AnalyticsModule.h"

#include "engine/core/Time.h"
#include "engine/platform/sdk/AppIdentity.h"

namespace Orvix::Analytics {

namespace {
/// Whole seconds from `from` to `to`, truncated toward zero.
std::int64_t WholeSeconds(UtcTime from, UtcTime to) {
    return std::chrono::duration_cast<std::chrono::seconds>(to - from).count();
}
} // namespace

void AnalyticsModuleTracker::Initialize() {
    userData().analyticsModuleVersion = AnalyticsModule::VERSION;
}

void AnalyticsModuleTracker::OnBeforeTrackEvent(std::string_view eventName) {
    AnalyticsUserData& data = userData();
    const UtcTime now = engine::Time::UtcNow();
    if (m_hasSession) {
        // Recomputed from the value at session start, not added up: with 100 at the start, events
        // after 10 and 25 seconds give 110 and 125.
        data.timeSpentInGame = m_timeSpentInGameOnSessionStart +
                               static_cast<std::int32_t>(WholeSeconds(m_sessionStartDateTime, now));
    } else {
        AnalyticsDebug::LogError(
            "The event '" + std::string(eventName) +
            "' happened BEFORE Session Start! Please report this to the Core Team and try to "
            "find reproduction steps.");
    }
    data.lastSeen = AnalyticsUserData::UnixSeconds(now);
    data.Save();
}

void AnalyticsModuleTracker::OnSessionStart(bool isInterruption) {
    AnalyticsUserData& data = userData();
    const UtcTime now = engine::Time::UtcNow();
    m_sessionStartDateTime = now;
    // Set before the events below are sent, since OnBeforeTrackEvent logs an error while it is
    // false.
    m_hasSession = true;
    m_timeSpentInGameOnSessionStart = data.timeSpentInGame;
    data.appVersion = engine::sdk::AppIdentity::version();
    data.sessionCount += 1;
    if (!isInterruption) data.uninterruptedSessionCount += 1;
    // The previous session's date must be read before it is overwritten below. Both day and year
    // are compared, because day 40 comes round again each year. Only days with a session count:
    // sessions on 1 and 5 January add one each.
    const UtcTime last = AnalyticsUserData::UnpackDateTime(data.lastSessionDateTime);
    if (AnalyticsUserData::DayOfYear(now) != AnalyticsUserData::DayOfYear(last) ||
        AnalyticsUserData::Year(now) != AnalyticsUserData::Year(last)) {
        data.activeDaysAfterInstall += 1;
        data.sessionDuringDayCount = 1;
    } else {
        data.sessionDuringDayCount += 1;
    }
    data.lastSessionDateTime = AnalyticsUserData::PackDateTime(now);
    if (data.isNewUser) {
        TrackEvent(AnalyticsEvents::LAUNCH_FIRST_TIME, nullptr, ETrackingEndpoint::AMPLITUDE);
        // Cleared after the event, so that user data gathered while it is tracked still shows a
        // new user.
        data.isNewUser = false;
    }
    // Taken before the session event, as OnBeforeTrackEvent moves lastSeen to the present. With no
    // time stored yet the gap is 0; 1000 stored and 1600 now give 600.
    const std::int64_t timeSinceLast =
        data.lastSeen < 1 ? 0 : AnalyticsUserData::UnixSeconds(engine::Time::UtcNow()) - data.lastSeen;
    // The map is shared with OnSessionEnded, whose "session_time" would otherwise stay in this
    // event.
    eventData.Clear();
    (void)eventData.TryAdd("session_during_day", std::int32_t{data.sessionDuringDayCount});
    (void)eventData.TryAdd("time_since_last", std::int64_t{timeSinceLast});
    (void)eventData.TryAdd("session_interrupted", isInterruption);
    TrackEvent(AnalyticsEvents::LAUNCH_SESSION_STARTED, &eventData, ETrackingEndpoint::AMPLITUDE);
    data.Save();
}

void AnalyticsModuleTracker::OnSessionEnded(bool isInterruption) {
    const AnalyticsUserData& data = userData();
    const auto sessionTime =
        static_cast<std::int32_t>(WholeSeconds(m_sessionStartDateTime, engine::Time::UtcNow()));
    eventData.Clear();
    (void)eventData.TryAdd("session_time", sessionTime);
    (void)eventData.TryAdd("session_during_day", std::int32_t{data.sessionDuringDayCount});
    (void)eventData.TryAdd("session_interrupted", isInterruption);
    TrackEvent(AnalyticsEvents::LAUNCH_SESSION_COMPLETED, &eventData, ETrackingEndpoint::AMPLITUDE);
}

void AnalyticsModuleTracker::OnConversionDataReceived() {
    TrackEvent(AnalyticsEvents::INSTALL_PARAMETERS_RECEIVED, nullptr, ETrackingEndpoint::AMPLITUDE);
    TrackEvent(AnalyticsEvents::INSTALL_PARAMETERS_RECEIVED, nullptr, ETrackingEndpoint::APPSFLYER);
}

} // namespace Orvix::Analytics
