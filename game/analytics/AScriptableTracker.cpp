/*
 * Passes a tracker's events, revenue and attribution data on to the module it was registered with.
 * Events tracked before registration or outside a session are copied and held, then sent after the
 * next event that finds a session open. Revenue and attribution data are not held: without a
 * module they are dropped.
 */
#include "game/analytics/AScriptableTracker.h"

#include "game/analytics/AnalyticsDebug.h"
#include "game/analytics/AnalyticsModule.h"

namespace Orvix::Analytics {

void AScriptableTracker<void>::RegisterWithModule(AnalyticsModule& analyticsModule) {
    AnalyticsDebug::Log("Initializing Tracker: " + m_name);
    m_analyticsModule = engine::Ref<engine::Object>(&analyticsModule);
    analyticsModule.AddInterruptionToken(interruptionToken);
}

// The cast holds because RegisterWithModule is the one place that sets the reference, and it takes
// an AnalyticsModule.
AnalyticsModule* AScriptableTracker<void>::module() const {
    return static_cast<AnalyticsModule*>(m_analyticsModule.Get());
}

void AScriptableTracker<void>::TrackEvent(std::string_view eventName, const ValueMap* data,
                                          ETrackingEndpoint endPoint) {
    AnalyticsModule* analytics = module();
    if (!analytics || !analytics->HasOpenSession()) {
        EventCache held{std::string(eventName), std::nullopt, endPoint};
        if (data) held.eventData.emplace(*data);
        m_eventsBeforeSession.push_back(std::move(held));
        return;
    }
    analytics->TrackEvent(eventName, data, endPoint);
    if (m_eventsBeforeSession.empty()) return;
    std::vector<EventCache> held;
    // Emptied before sending, so an event held during the loop cannot change the vector being
    // walked.
    held.swap(m_eventsBeforeSession);
    for (const EventCache& e : held)
        analytics->TrackEvent(e.eventName, e.eventData ? &*e.eventData : nullptr, e.endPoint);
}

void AScriptableTracker<void>::TrackRevenue(std::string_view itemId, int quantity, float priceInUSD) {
    if (AnalyticsModule* analytics = module()) analytics->TrackRevenue(itemId, quantity, priceInUSD);
}

void AScriptableTracker<void>::ForceUpdateAppsFlyerConversionData(std::string_view conversionData) {
    if (AnalyticsModule* analytics = module()) analytics->UpdateAppsFlyerConversionData(conversionData);
}

} // namespace Orvix::Analytics
