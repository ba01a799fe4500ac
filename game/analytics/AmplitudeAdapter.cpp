/*
 * Translates the module's settings, events and revenue into calls on the Amplitude SDK. Initialize
 * has to run before the tracking calls, since it hands over the API key and the optional user id.
 * The class keeps no state of its own; each call fetches the client afresh.
 */
#include "game/analytics/AmplitudeAdapter.h"

#include "game/analytics/AnalyticsDebug.h"
#include "game/analytics/AnalyticsModuleSettings.h"

#include "engine/platform/Locale.h"
#include "engine/platform/sdk/Sdks.h"

#include <array>

namespace Orvix::Analytics {

engine::sdk::AmplitudeSdk& AmplitudeAdapter::m_instance() {
    return engine::sdk::Sdks::Amplitude();
}

void AmplitudeAdapter::Initialize(const AnalyticsModuleSettings& settings,
                                  const std::optional<std::string>& customUserId) {
    AnalyticsDebug::Log("Initialize Amplitude");
    engine::sdk::AmplitudeSdk& client = m_instance();
    client.SetLogging(settings.enableAmplitudeLogs);
    // An empty setting leaves the server the SDK uses by default.
    if (!settings.amplitudeServerUrl.empty()) client.SetServerUrl(settings.amplitudeServerUrl);
    client.Init(settings.amplitudeApiKey);
    if (customUserId && !customUserId->empty()) client.SetUserId(*customUserId);
    // The SDK's options switch things off while the settings switch them on, hence each negation:
    // trackCity = true sends disableCity = false.
    const std::array<engine::sdk::TrackingOption, 7> options{{
        {"disableCity", !settings.trackCity},
        {"disableIPAddress", !settings.trackIPAddress},
        {"disableIDFV", !settings.trackIDFV},
        {"disableIDFA", !settings.trackIDFA},
        {"disableCountry", !settings.trackCountry},
        {"disableCarrier", !settings.trackCarrier},
        {"disableADID", !settings.trackAdvertisingId},
    }};
    client.SetTrackingOptions(options);
}

void AmplitudeAdapter::TrackEvent(std::string_view eventName, const ValueMap& eventData,
                                  const ValueMap& userData) {
    engine::sdk::AmplitudeSdk& client = m_instance();
    // Cleared first, or a property of an earlier event that is missing from userData would stay
    // set. The properties go in before LogEvent so that they apply to this event.
    client.ClearUserProperties();
    client.SetUserProperties(userData);
    client.LogEvent(eventName, eventData);
}

void AmplitudeAdapter::UploadEvents() {
    m_instance().UploadEvents();
}

void AmplitudeAdapter::TrackRevenue(std::string_view itemId, int quantity, float priceInUSD) {
    m_instance().LogRevenue(itemId, quantity, static_cast<double>(priceInUSD));
    std::string message = "TrackRevenue [" + std::string(itemId) +
                          "]:\nQuantity: " + std::to_string(quantity) + "\nPrice in USD: ";
    engine::Locale::Current().AppendFloat(message, priceInUSD);
    AnalyticsDebug::Log(message);
}

} // namespace Orvix::Analytics
