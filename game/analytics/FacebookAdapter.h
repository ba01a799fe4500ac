#pragma once
/// The Facebook SDK: initialised only; no events are sent to it.
namespace Orvix::Analytics {

class AnalyticsModuleSettings;

class FacebookAdapter {
public:
    FacebookAdapter() = delete;
    static void Initialize(const AnalyticsModuleSettings& settings);
};

} // namespace Orvix::Analytics
