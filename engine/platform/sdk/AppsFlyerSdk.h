#pragma once
/// The install-attribution service's SDK (AppsFlyer) as the analytics module uses it.
#include "engine/platform/sdk/Value.h"

#include <string>
#include <string_view>

namespace engine::sdk {

/// The conversion-data callbacks. A component implementing this on the object named at
/// InitSDK receives them, on the main thread, in a later frame than the request.
class AppsFlyerConversionListener {
public:
    virtual ~AppsFlyerConversionListener() = default;
    virtual void onConversionDataSuccess(std::string_view conversionData) = 0;
    virtual void onConversionDataFail(std::string_view error) = 0;
    virtual void onAppOpenAttribution(std::string_view attributionData) = 0;
    virtual void onAppOpenAttributionFailure(std::string_view error) = 0;
};

/// Main thread only.
class AppsFlyerSdk {
public:
    virtual ~AppsFlyerSdk() = default;
    virtual void SetIsDebug(bool enabled) = 0;
    /// `devKey` is a secret: implementations never write it in full. The callbacks go to the
    /// first active object named `callbackObjectName` that has a listener component; none is
    /// called once that object is gone.
    virtual void InitSDK(std::string_view devKey, std::string_view callbackObjectName) = 0;
    /// Starts the SDK; every start asks for the conversion data again.
    virtual void StartSDK() = 0;
    /// This install's attribution id.
    virtual std::string GetAppsFlyerId() = 0;
    virtual void SendEvent(std::string_view eventName, const TextMap& eventValues) = 0;
};

/// Calls `deliver` with the listener on the object named `objectName` in the current world,
/// if there is one. For SDK implementations.
void DeliverToListener(std::string_view objectName,
                       void (*deliver)(AppsFlyerConversionListener&, std::string_view),
                       std::string_view text);

} // namespace engine::sdk
