#include "game/analytics/AnalyticsModuleSettings.h"

#include "game/analytics/AnalyticsDebug.h"
#include "game/analytics/TrackerRegistry.h"

#include "engine/core/Resources.h"
#include "engine/storage/JsonRecord.h"

#include <nlohmann/json.hpp>

namespace Orvix::Analytics {

namespace {

struct SettingsFields {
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
    std::string appsflyerApiKey;
    std::string appleAppId;
    bool enableReadPhoneState = false;
    bool enableAppsFlyerLogs = false;
    bool enableFacebook = true;
    std::string facebookAppId;
    bool enableFirebaseAndroid = true;
    bool enableFirebaseIOS = true;
};
KWIMBO_RECORD_FIELDS(SettingsFields, bypassConversionDataOnEditor, amplitudeApiKey, enableAmplitudeLogs,
                     trackCarrier, trackAdvertisingId, trackCity, trackIPAddress, trackIDFV, trackIDFA,
                     trackCountry, appsflyerApiKey, appleAppId, enableReadPhoneState, enableAppsFlyerLogs,
                     enableFacebook, facebookAppId, enableFirebaseAndroid, enableFirebaseIOS)

bool IsBlank(const std::string& text) {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
    return true;
}

} // namespace

std::unique_ptr<AnalyticsModuleSettings> AnalyticsModuleSettings::FromJson(std::string_view text,
                                                                           std::string& error) {
    SettingsFields f;
    if (auto r = engine::JsonUtility::FromJsonOverwrite(text, f); !r) {
        error = r.Reason();
        return nullptr;
    }
    auto s = std::make_unique<AnalyticsModuleSettings>();
    s->bypassConversionDataOnEditor = f.bypassConversionDataOnEditor;
    s->amplitudeApiKey = f.amplitudeApiKey;
    s->enableAmplitudeLogs = f.enableAmplitudeLogs;
    s->trackCarrier = f.trackCarrier;
    s->trackAdvertisingId = f.trackAdvertisingId;
    s->trackCity = f.trackCity;
    s->trackIPAddress = f.trackIPAddress;
    s->trackIDFV = f.trackIDFV;
    s->trackIDFA = f.trackIDFA;
    s->trackCountry = f.trackCountry;
    s->appsflyerApiKey = f.appsflyerApiKey;
    s->appleAppId = f.appleAppId;
    s->enableReadPhoneState = f.enableReadPhoneState;
    s->enableAppsFlyerLogs = f.enableAppsFlyerLogs;
    s->enableFacebook = f.enableFacebook;
    s->facebookAppId = f.facebookAppId;
    s->enableFirebaseAndroid = f.enableFirebaseAndroid;
    s->enableFirebaseIOS = f.enableFirebaseIOS;

    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false); // well-formed: read above
    if (auto it = json.find("trackers"); it != json.end()) {
        if (!it->is_array()) {
            error = "trackers: expected an array";
            return nullptr;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            const nlohmann::json& entry = (*it)[i];
            const std::string where = "trackers[" + std::to_string(i) + "]";
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
                error = where + ": expected an object with a \"type\"";
                return nullptr;
            }
            const std::string type = entry["type"].get<std::string>();
            const std::string name =
                entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>() : type;
            std::string reason;
            auto tracker = TrackerRegistry::Create(type, name, entry.dump(), reason);
            if (!tracker) {
                error = where + ": " + reason;
                return nullptr;
            }
            s->trackers.push_back(std::move(tracker));
        }
    }
    return s;
}

std::unique_ptr<AnalyticsModuleSettings> AnalyticsModuleSettings::Load() {
    const auto text = engine::Resources::LoadText(SETTINGS_RESOURCE_PATH);
    if (!text) return nullptr;
    std::string error;
    auto settings = FromJson(*text, error);
    if (!settings) AnalyticsDebug::LogError("Analytics settings cannot be read: " + error);
    return settings;
}

bool AnalyticsModuleSettings::IsValid(const std::vector<std::string>*& errors) {
    m_errors.clear();
    if (IsBlank(amplitudeApiKey)) m_errors.emplace_back("Invalid Amplitude key.");
    if (IsBlank(appsflyerApiKey)) m_errors.emplace_back("Invalid Appsflyer key.");
    if (IsBlank(appleAppId)) m_errors.emplace_back("Invalid Apple App Id.");
    if (enableFacebook && IsBlank(facebookAppId)) m_errors.emplace_back("Invalid Facebook App Id.");
    errors = &m_errors;
    return m_errors.empty();
}

} // namespace Orvix::Analytics
