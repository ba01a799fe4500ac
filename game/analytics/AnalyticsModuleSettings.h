#pragma once
/// The module's configuration, authored in content/Analytics/Settings.json and never written at
/// run time. The keys are secrets: never log them in full (engine::sdk::MaskSecret).
#include "game/analytics/AScriptableTracker.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orvix::Analytics {

class AnalyticsModuleSettings {
public:
    static constexpr std::string_view SETTINGS_RESOURCE_PATH = "Analytics/Settings";
    /// Where the asset lives in the authoring project; unused on the device.
    static constexpr std::string_view SETTINGS_FOLDER_PATH = "content/Analytics";
    static constexpr std::string_view SETTINGS_FULL_PATH = "content/Analytics/Settings.json";

    bool bypassConversionDataOnEditor = true;
    std::string amplitudeApiKey;
    bool enableAmplitudeLogs = false;
    bool trackCarrier = false;
    bool trackAdvertisingId = true;
    bool trackCity = true;
    bool trackIPAddress = true;
    bool trackIDFV = true;
    bool trackIDFA = true;
    bool trackCountry = true;
    /// The attribution developer key, supplied by configuration.
    std::string appsflyerApiKey;
    std::string appleAppId;
    bool enableReadPhoneState = false;
    bool enableAppsFlyerLogs = false;
    bool enableFacebook = true;
    std::string facebookAppId;
    bool enableFirebaseAndroid = true;
    bool enableFirebaseIOS = true;
    /// Where product-analytics events are uploaded over HTTP (the service's base address, e.g.
    /// "https://api2.amplitude.com"); empty keeps the SDK's own default. `--analytics-endpoint`
    /// takes precedence.
    std::string amplitudeServerUrl;
    /// The product's tracker assets, in authored order (shared with whoever is wired to them).
    std::vector<std::shared_ptr<AScriptableTracker<>>> trackers;

    bool isFirebaseEnabled() const { return enableFirebaseAndroid; }

    AnalyticsModuleSettings() { m_errors.reserve(3); }

    enum class LoadOutcome { Loaded, Missing, Unreadable };
    /// The settings at "Analytics/Settings", or null (logged) if absent or unreadable. A file
    /// that cannot be read is reported by its name and the line and column of the fault only,
    /// never with its text: it holds the keys.
    static std::unique_ptr<AnalyticsModuleSettings> Load(LoadOutcome* outcome = nullptr);
    /// Reads settings from text; null with `error` set if it cannot be read.
    static std::unique_ptr<AnalyticsModuleSettings> FromJson(std::string_view text, std::string& error);
    /// True on the device.
    static bool CheckFileExists(std::string_view fileName) { return true; }

    /// Fills the error list (handed out through `errors`) and answers whether it is empty.
    bool IsValid(const std::vector<std::string>*& errors);

    /// The first tracker of type T, in authored order, or null.
    template <class T> std::shared_ptr<T> FindTracker() const {
        for (const auto& t : trackers)
            if (auto found = std::dynamic_pointer_cast<T>(t)) return found;
        return nullptr;
    }

private:
    std::vector<std::string> m_errors;
};

} // namespace Orvix::Analytics
