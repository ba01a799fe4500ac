/*
 * Turns the settings text into an AnalyticsModuleSettings with its trackers, and checks that the
 * required keys are filled in. Load checks the syntax before it hands the text to FromJson, so a
 * malformed file is reported by position alone. FromJson reads the plain fields through a private
 * record and the trackers from a second parse; a fault in either gives null rather than a
 * half-filled object. Blank keys do not stop loading: a caller learns of them by calling IsValid
 * on the result.
 */
#include "game/analytics/AnalyticsModuleSettings.h"

#include "game/analytics/AnalyticsDebug.h"
#include "game/analytics/TrackerRegistry.h"

#include "engine/core/Resources.h"
#include "engine/storage/JsonRecord.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Orvix::Analytics {

namespace {

// These initial values replace the class's own defaults, since FromJson copies each field across
// unconditionally. A new setting needs a member here, an entry in KWIMBO_RECORD_FIELDS, a copy in
// FromJson and a member in the class.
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
    std::string amplitudeServerUrl;
};
KWIMBO_RECORD_FIELDS(SettingsFields, bypassConversionDataOnEditor, amplitudeApiKey, enableAmplitudeLogs,
                     trackCarrier, trackAdvertisingId, trackCity, trackIPAddress, trackIDFV, trackIDFA,
                     trackCountry, appsflyerApiKey, appleAppId, enableReadPhoneState, enableAppsFlyerLogs,
                     enableFacebook, facebookAppId, enableFirebaseAndroid, enableFirebaseIOS,
                     amplitudeServerUrl)

bool IsBlank(const std::string& text) {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
    // Empty text ends here too, as the loop finds nothing to reject.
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
    s->amplitudeServerUrl = f.amplitudeServerUrl;

    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false); // well-formed: read above
    // A file without "trackers" is accepted and leaves the list empty; a value of another kind,
    // null included, is refused.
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
            // A missing or non-string name falls back to the type, so two unnamed entries of one
            // type get the same name.
            const std::string name =
                entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>() : type;
            std::string reason;
            // The registry gets the whole entry as text, type and name included. One refused entry
            // discards all the settings; the third entry, for example, is reported as
            // "trackers[2]".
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

namespace {

/// Where the text stops being JSON, as "line L, column C" (1-based), or empty if it is JSON.
/// The parser's own message quotes the bytes around the fault, which may be a key.
std::string SyntaxFaultPosition(std::string_view text) {
    // The throwing form of parse is needed because the byte offset travels in the exception.
    try {
        const auto parsed = nlohmann::json::parse(text.begin(), text.end());
        (void)parsed;
        return {};
    } catch (const nlohmann::json::parse_error& e) {
        // `byte` counts from 1 and points just past the byte that broke the parse.
        const std::size_t at = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        std::size_t line = 1;
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < at; ++i)
            if (text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        return "line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1);
    } catch (const nlohmann::json::exception&) {
        // This must not be empty, because Load takes an empty answer to mean valid JSON.
        return "line 1, column 1";
    }
}

} // namespace

std::unique_ptr<AnalyticsModuleSettings> AnalyticsModuleSettings::Load(LoadOutcome* outcome) {
    // Set first so that the early return for an absent resource already reports Missing.
    if (outcome) *outcome = LoadOutcome::Missing;
    const auto text = engine::Resources::LoadText(SETTINGS_RESOURCE_PATH);
    if (!text) return nullptr;
    const std::string file = engine::Resources::Resolve(SETTINGS_RESOURCE_PATH);
    std::string error = SyntaxFaultPosition(*text);
    std::unique_ptr<AnalyticsModuleSettings> settings;
    if (error.empty()) {
        settings = FromJson(*text, error); // field faults name the field and the kind, not the value
    } else {
        error = "malformed JSON at " + error;
    }
    if (!settings) {
        if (outcome) *outcome = LoadOutcome::Unreadable;
        AnalyticsDebug::LogError("The analytics settings file \"" + file + "\" could not be read: " + error);
        return nullptr;
    }
    if (outcome) *outcome = LoadOutcome::Loaded;
    return settings;
}

// The list is rebuilt on each call and stays owned by this object, so the pointer handed out dies
// with it and its contents change at the next call. It is set on success as well, then pointing to
// an empty list. The Facebook id matters only while Facebook is enabled.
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
