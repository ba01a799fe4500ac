#include "game/analytics/AmplitudeAdapter.h"

#include "game/analytics/AnalyticsDebug.h"
#include "game/analytics/AnalyticsModuleSettings.h"

#include "engine/platform/Locale.h"
#include "engine/platform/sdk/Sdks.h"

#include <array>

namespace Orvix::Analytics {

engine::sdk::AmplitudeSdk* AmplitudeAdapter::m_instance = nullptr;

namespace {
engine::sdk::AmplitudeSdk& Client(engine::sdk::AmplitudeSdk* instance) {
    return instance ? *instance : engine::sdk::Sdks::Amplitude();
}
} // namespace

void AmplitudeAdapter::Initialize(const AnalyticsModuleSettings& settings,
                                  const std::optional<std::string>& customUserId) {
    AnalyticsDebug::Log("Initialize Amplitude");
    m_instance = &engine::sdk::Sdks::Amplitude();
    m_instance->SetLogging(settings.enableAmplitudeLogs);
    m_instance->Init(settings.amplitudeApiKey);
    if (customUserId && !customUserId->empty()) m_instance->SetUserId(*customUserId);
    const std::array<engine::sdk::TrackingOption, 7> options{{
        {"disableCity", !settings.trackCity},
        {"disableIPAddress", !settings.trackIPAddress},
        {"disableIDFV", !settings.trackIDFV},
        {"disableIDFA", !settings.trackIDFA},
        {"disableCountry", !settings.trackCountry},
        {"disableCarrier", !settings.trackCarrier},
        {"disableADID", !settings.trackAdvertisingId},
    }};
    m_instance->SetTrackingOptions(options);
}

void AmplitudeAdapter::TrackEvent(std::string_view eventName, const ValueMap& eventData,
                                  const ValueMap& userData) {
    engine::sdk::AmplitudeSdk& client = Client(m_instance);
    client.ClearUserProperties();
    client.SetUserProperties(userData);
    client.LogEvent(eventName, eventData);
}

void AmplitudeAdapter::UploadEvents() {
    Client(m_instance).UploadEvents();
}

void AmplitudeAdapter::TrackRevenue(std::string_view itemId, int quantity, float priceInUSD) {
    Client(m_instance).LogRevenue(itemId, quantity, static_cast<double>(priceInUSD));
    std::string message = "TrackRevenue [" + std::string(itemId) +
                          "]:\nQuantity: " + std::to_string(quantity) + "\nPrice in USD: ";
    engine::Locale::Current().AppendFloat(message, priceInUSD);
    AnalyticsDebug::Log(message);
}

} // namespace Orvix::Analytics
