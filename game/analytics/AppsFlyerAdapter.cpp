/*
 * Connects the module to the AppsFlyer SDK: it sets up the object that receives callbacks, starts
 * the SDK and sends events. Event values are turned into text in one shared map that each event
 * refills, so conversions must not overlap.
 */
#include "game/analytics/AppsFlyerAdapter.h"

#include "game/analytics/AnalyticsDebug.h"
#include "game/analytics/AnalyticsModule.h"
#include "game/analytics/AnalyticsModuleSettings.h"
#include "game/analytics/AnalyticsModuleTracker.h"
#include "game/analytics/AppsflyerCallbacks.h"

#include "engine/core/World.h"
#include "engine/platform/Locale.h"
#include "engine/platform/sdk/Sdks.h"

namespace Orvix::Analytics {

engine::sdk::TextMap AppsFlyerAdapter::m_eventDataDictAppsFlyer{1};

void AppsFlyerAdapter::Initialize(const AnalyticsModuleSettings& settings, AnalyticsModule& module,
                                  AnalyticsModuleTracker& analyticsTracker) {
    AnalyticsDebug::Log("Initialize AppsFlyer");
    engine::World& world = module.world();
    engine::GameObject& callbacksObject = world.CreateObject(std::string(CALLBACKS_OBJECT_NAME));
    // The component gets its module before the SDK is initialised and started, so a callback that
    // arrives early already has a target.
    callbacksObject.AddComponent<AppsflyerCallbacks>().Initialize(module);
    callbacksObject.transform().SetParent(&module.transform(), true);
    engine::sdk::AppsFlyerSdk& sdk = engine::sdk::Sdks::AppsFlyer();
    sdk.SetIsDebug(settings.enableAppsFlyerLogs);
    // The SDK is given the object's name, which has to match the name used in CreateObject above.
    sdk.InitSDK(settings.appsflyerApiKey, CALLBACKS_OBJECT_NAME);
    sdk.StartSDK();
    analyticsTracker.SetAppsFlyerId(sdk.GetAppsFlyerId());
}

void AppsFlyerAdapter::TrackEvent(std::string_view eventName, const ValueMap* eventData) {
    // A null eventData sends the event with an empty map.
    engine::sdk::Sdks::AppsFlyer().SendEvent(eventName, ConvertEventData_AppsFlyer(eventData));
}

const engine::sdk::TextMap& AppsFlyerAdapter::ConvertEventData_AppsFlyer(const ValueMap* eventData) {
    // Cleared before the null check, otherwise an event without data would carry the entries of
    // the previous one.
    m_eventDataDictAppsFlyer.Clear();
    if (!eventData) return m_eventDataDictAppsFlyer;
    const engine::Locale& locale = engine::Locale::Current();
    static std::string text;
    for (const auto& entry : *eventData) {
        // AppendText adds to the end, so without this each value would also contain the ones
        // before it. The static buffer keeps its capacity between calls.
        text.clear();
        engine::sdk::AppendText(text, entry.value, locale); // null gives ""
        m_eventDataDictAppsFlyer.Set(entry.key, text);
    }
    return m_eventDataDictAppsFlyer;
}

void AppsFlyerAdapter::RestartSdk() {
    engine::sdk::Sdks::AppsFlyer().StartSDK();
}

} // namespace Orvix::Analytics
