#pragma once
/// The platform's advertising-identifier request (the Google advertising id on Android).
#include <functional>
#include <string_view>

namespace engine::sdk {

/// `advertisingId` may be empty; `error` is empty unless the request failed.
using AdvertisingIdCallback =
    std::function<void(std::string_view advertisingId, bool trackingEnabled, std::string_view error)>;

class AdvertisingIdProvider {
public:
    virtual ~AdvertisingIdProvider() = default;
    /// Asks for the identifier; `done` is called later, on the main thread, once. False (and
    /// `done` never called) if the platform cannot make the request.
    virtual bool RequestAdvertisingIdentifierAsync(AdvertisingIdCallback done) = 0;
};

} // namespace engine::sdk
