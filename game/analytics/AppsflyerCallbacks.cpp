/*
 * Passes the attribution SDK's conversion results on to the analytics module and logs the rest.
 * Initialize must run first, since success and failure reach the module through the reference it
 * stores.
 */
#include "game/analytics/AppsflyerCallbacks.h"

#include "game/analytics/AnalyticsDebug.h"
#include "game/analytics/AnalyticsModule.h"

namespace Orvix::Analytics {

void AppsflyerCallbacks::Initialize(AnalyticsModule& analytics) {
    m_analytics = &analytics;
}

void AppsflyerCallbacks::onConversionDataSuccess(std::string_view conversionData) {
    // When the reference yields no module, the data is dropped.
    if (AnalyticsModule* analytics = m_analytics.Get())
        analytics->UpdateAppsFlyerConversionData(conversionData);
}

void AppsflyerCallbacks::onConversionDataFail(std::string_view error) {
    // Logged before the module is looked up, so the error is recorded even when there is no module
    // to tell.
    AnalyticsDebug::LogError("AppsflyerCallbacks: onConversionDataFail = " + AnalyticsDebug::Excerpt(error));
    if (AnalyticsModule* analytics = m_analytics.Get()) analytics->OnConversionDataFailed();
}

void AppsflyerCallbacks::onAppOpenAttribution(std::string_view attributionData) {
    // App-open attribution is logged and goes no further; the module is not told.
    AnalyticsDebug::Log("AppsflyerCallbacks: onAppOpenAttribution = " + AnalyticsDebug::Excerpt(attributionData));
}

void AppsflyerCallbacks::onAppOpenAttributionFailure(std::string_view error) {
    AnalyticsDebug::LogError("AppsflyerCallbacks: onAppOpenAttributionFailure = " + AnalyticsDebug::Excerpt(error));
}

} // namespace Orvix::Analytics
