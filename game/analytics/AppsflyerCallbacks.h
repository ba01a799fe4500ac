#pragma once
/// Receives the attribution SDK's conversion-data callbacks on the object
/// "AppsFlyerTrackerCallbacks", a child of the module's object.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/platform/sdk/AppsFlyerSdk.h"

namespace Orvix::Analytics {

class AnalyticsModule;

class AppsflyerCallbacks final : public engine::Component, public engine::sdk::AppsFlyerConversionListener {
public:
    void Initialize(AnalyticsModule& analytics);

    void onConversionDataSuccess(std::string_view conversionData) override;
    void onConversionDataFail(std::string_view error) override;
    void onAppOpenAttribution(std::string_view attributionData) override;
    void onAppOpenAttributionFailure(std::string_view error) override;

private:
    engine::Ref<AnalyticsModule> m_analytics;
};

} // namespace Orvix::Analytics
