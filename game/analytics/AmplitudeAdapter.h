#pragma once
/// The product-analytics service (Amplitude): takes the module's maps as they are.
#include "game/analytics/AnalyticsTypes.h"

#include <optional>
#include <string>

namespace engine::sdk {
class AmplitudeSdk;
}

namespace Orvix::Analytics {

class AnalyticsModuleSettings;

class AmplitudeAdapter {
public:
    AmplitudeAdapter() = delete;
    static void Initialize(const AnalyticsModuleSettings& settings,
                           const std::optional<std::string>& customUserId);
    /// Replaces the user's properties by `userData`, then logs the event with `eventData`.
    static void TrackEvent(std::string_view eventName, const ValueMap& eventData, const ValueMap& userData);
    static void UploadEvents();
    static void TrackRevenue(std::string_view itemId, int quantity, float priceInUSD);

private:
    /// The SDK's default client, looked up at each call: a client installed for one run (or
    /// test) is never reached through a pointer that outlived it.
    static engine::sdk::AmplitudeSdk& m_instance();
};

} // namespace Orvix::Analytics
