#pragma once
/// The product-analytics service's SDK (Amplitude) as the analytics module uses it.
#include "engine/platform/sdk/Value.h"

#include <span>
#include <string_view>

namespace engine::sdk {

/// One tracking option: its name ("disableCity", …) and whether it is set.
struct TrackingOption {
    std::string_view name;
    bool value = false;
};

/// The SDK's default client. Every call takes what it needs from its arguments before it
/// returns; the SDK stores and sends events by itself. Main thread only.
class AmplitudeSdk {
public:
    virtual ~AmplitudeSdk() = default;
    virtual void SetLogging(bool enabled) = 0;
    /// Where events are uploaded (before Init); an SDK without uploads of its own ignores it.
    virtual void SetServerUrl(std::string_view url) {}
    /// `apiKey` is a secret: implementations never write it in full.
    virtual void Init(std::string_view apiKey) = 0;
    virtual void SetUserId(std::string_view userId) = 0;
    virtual void SetTrackingOptions(std::span<const TrackingOption> options) = 0;
    virtual void ClearUserProperties() = 0;
    virtual void SetUserProperties(const ValueMap& properties) = 0;
    virtual void LogEvent(std::string_view eventName, const ValueMap& properties) = 0;
    /// Sends the stored events now.
    virtual void UploadEvents() = 0;
    /// Revenue: product id, quantity and price in US dollars.
    virtual void LogRevenue(std::string_view productId, int quantity, double price) = 0;
};

} // namespace engine::sdk
