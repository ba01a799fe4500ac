#pragma once
/// The attribution service (AppsFlyer): takes text values only.
#include "game/analytics/AnalyticsTypes.h"

namespace Orvix::Analytics {

class AnalyticsModule;
class AnalyticsModuleSettings;
class AnalyticsModuleTracker;

class AppsFlyerAdapter {
public:
    AppsFlyerAdapter() = delete;
    /// The name of the object that receives the SDK's conversion-data callbacks.
    static constexpr std::string_view CALLBACKS_OBJECT_NAME = "AppsFlyerTrackerCallbacks";

    static void Initialize(const AnalyticsModuleSettings& settings, AnalyticsModule& module,
                           AnalyticsModuleTracker& analyticsTracker);
    static void TrackEvent(std::string_view eventName, const ValueMap* eventData);
    /// The reused text map of `eventData` (values' text forms, "" for null); the next call clears it.
    static const engine::sdk::TextMap& ConvertEventData_AppsFlyer(const ValueMap* eventData);
    /// Asks the SDK to start again, which makes it deliver conversion data once more.
    static void RestartSdk();

private:
    static engine::sdk::TextMap m_eventDataDictAppsFlyer;
};

} // namespace Orvix::Analytics
