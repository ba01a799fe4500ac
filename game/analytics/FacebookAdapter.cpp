#include "game/analytics/FacebookAdapter.h"

#include "game/analytics/AnalyticsDebug.h"
#include "game/analytics/AnalyticsModuleSettings.h"

#include "engine/platform/sdk/Sdks.h"

namespace Orvix::Analytics {

void FacebookAdapter::Initialize(const AnalyticsModuleSettings& settings) {
    if (!settings.enableFacebook) {
        AnalyticsDebug::Log("Skipping Facebook Initialization");
        return;
    }
    AnalyticsDebug::Log("Initialize Facebook");
    engine::sdk::FacebookInitOptions options; // no client token, cookie, logging and status on,
    options.cookie = true;                    // XFBML off, frictionless requests on, no auth
    options.logging = true;                   // response, locale en_US, no callbacks
    options.status = true;
    options.xfbml = false;
    options.frictionlessRequests = true;
    options.javascriptSDKLocale = "en_US";
    engine::sdk::Sdks::Facebook().Init(settings.facebookAppId, options);
}

} // namespace Orvix::Analytics
