/*
 * Turns the attribution service's JSON text into two parallel lists of keys and value texts, keeps
 * them as a stored record and adds them to event data. SetConversionData parses and classifies the
 * text as timeout or real data, while DoTimeout adds a timeout entry directly. Entry i of one list
 * belongs to entry i of the other, so both lists must change together. A null value is held as a
 * sentinel text and becomes null again in Populate.
 */
#include "game/analytics/ConversionData.h"

#include "game/analytics/AnalyticsDebug.h"
#include "game/analytics/AnalyticsModule.h"

#include "engine/platform/Locale.h"
#include "engine/storage/JsonRecord.h"

#include <nlohmann/json.hpp>

namespace Orvix::Analytics {

namespace {

struct ConversionDataStored {
    // The member order matters: ToStored fills this struct by position.
    std::string playerPrefsKey;
    bool m_hasTimeoutData = false;
    bool m_hasConversionData = false;
    std::vector<std::string> m_cachedConversionDataKeys;
    std::vector<std::string> m_cachedConversionDataValues;
};
KWIMBO_RECORD_FIELDS(ConversionDataStored, playerPrefsKey, m_hasTimeoutData, m_hasConversionData,
                     m_cachedConversionDataKeys, m_cachedConversionDataValues)
KWIMBO_RECORD_FORMER_NAMES(ConversionDataStored, {"m_cachedConversionDataKeys", "cachedConversionDataKeys"},
                           {"m_cachedConversionDataValues", "cachedConversionDataValues"})

bool IsBlank(std::string_view text) {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
    return true;
}

/// The text form of one parsed value; nested objects and arrays keep their compact JSON text.
std::string ValueText(const nlohmann::ordered_json& value) {
    const engine::Locale& locale = engine::Locale::Current();
    std::string out;
    switch (value.type()) {
    case nlohmann::ordered_json::value_t::null:
        // Populate compares against this same sentinel to restore the null.
        return std::string(AnalyticsModule::STRING_NULL_VALUE);
    case nlohmann::ordered_json::value_t::boolean:
        return std::string(BoolText(value.get<bool>()));
    // The parser gives this type to negative whole numbers and number_unsigned to the others, so
    // -5 is handled here and 5 by the next case.
    case nlohmann::ordered_json::value_t::number_integer:
        locale.AppendInt(out, value.get<std::int64_t>());
        return out;
    case nlohmann::ordered_json::value_t::number_unsigned:
        return std::to_string(value.get<std::uint64_t>());
    case nlohmann::ordered_json::value_t::number_float:
        locale.AppendDouble(out, value.get<double>());
        return out;
    case nlohmann::ordered_json::value_t::string:
        return value.get<std::string>();
    default:
        // An array such as [1, 2] becomes "[1,2]". The replace handler substitutes invalid UTF-8,
        // where the default handler would throw.
        return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
}

} // namespace

// Declared a friend by ConversionData, which lets it reach the private lists and flags for the
// JSON methods.
struct ConversionDataStore {
    static ConversionDataStored ToStored(const ConversionData& d) {
        return {d.playerPrefsKey, d.m_hasTimeoutData, d.m_hasConversionData, d.m_cachedConversionDataKeys,
                d.m_cachedConversionDataValues};
    }
    static void FromStored(ConversionDataStored&& s, ConversionData& d) {
        d.playerPrefsKey = std::move(s.playerPrefsKey);
        d.m_hasTimeoutData = s.m_hasTimeoutData;
        d.m_hasConversionData = s.m_hasConversionData;
        d.m_cachedConversionDataKeys = std::move(s.m_cachedConversionDataKeys);
        d.m_cachedConversionDataValues = std::move(s.m_cachedConversionDataValues);
    }
};

std::string ConversionData::ToJson() const {
    return engine::JsonUtility::ToJson(ConversionDataStore::ToStored(*this));
}

bool ConversionData::FromJson(std::string_view text, std::string& reason) {
    // Reading into a copy means that a failed load leaves the present entries and flags as they
    // were.
    ConversionDataStored stored = ConversionDataStore::ToStored(*this);
    if (auto r = engine::JsonUtility::FromJsonOverwrite(text, stored); !r) {
        reason = r.Reason();
        return false;
    }
    ConversionDataStore::FromStored(std::move(stored), *this);
    return true;
}

bool ConversionData::IsValid() {
    // Two empty lists are valid as well: nothing has arrived yet.
    if (m_cachedConversionDataKeys.size() == m_cachedConversionDataValues.size()) return true;
    AnalyticsDebug::LogError("Conversion Keys count doesn't match Conversion Values count");
    return false;
}

void ConversionData::DoTimeout() {
    if (HasReceivedData()) {
        AnalyticsDebug::LogError("Trying to timeout conversion data but data was present!");
        return;
    }
    // Both lists get one element, which keeps them paired and makes IsEmpty false; saving comes
    // after both are in place.
    m_cachedConversionDataKeys.emplace_back(TIMEOUT_KEY);
    m_cachedConversionDataValues.emplace_back(TIMEOUT_VALUE);
    Save();
}

void ConversionData::SetConversionData(std::string_view data) {
    if (IsBlank(data)) {
        AnalyticsDebug::LogWarning("Empty conversionData");
        m_cachedConversionDataKeys = {};
        m_cachedConversionDataValues = {};
        return;
    }
    // The false argument turns exceptions off, so bad text yields a discarded value that is tested
    // below. The ordered type keeps the entries in the order of the text.
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(data, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        AnalyticsDebug::LogException(
            "The conversion data cannot be parsed into a map of text to value with the JSON reader: " +
            std::string(parsed.is_discarded() ? "it is not valid JSON" : "it is not a JSON object"));
        AnalyticsDebug::LogError("Invalid conversion data: " + AnalyticsDebug::Excerpt(data));
        // Unusable text is replaced by a single marker entry. The text abc therefore counts as
        // received data with media_source "invalid_json_format", and the lists are not left empty.
        parsed = nlohmann::ordered_json::object();
        parsed["media_source"] = "invalid_json_format";
    }
    const auto timeout = parsed.find(std::string(TIMEOUT_KEY));
    // The type test must come before get_ref, which throws when the value is not a string.
    m_hasTimeoutData = timeout != parsed.end() && timeout->is_string() &&
                       timeout->get_ref<const std::string&>() == TIMEOUT_VALUE;
    // {"media_source":"timeout"} sets only the timeout flag, {"media_source":"editor"} only this
    // one, and {} neither.
    m_hasConversionData = !m_hasTimeoutData && !parsed.empty();
    std::vector<std::string> keys;
    std::vector<std::string> values;
    keys.reserve(parsed.size());
    values.reserve(parsed.size());
    for (const auto& [key, value] : parsed.items()) {
        keys.push_back(key);
        values.push_back(ValueText(value));
    }
    // The new lists are built aside and moved in together, so they match in length. Nothing is
    // saved here, unlike in DoTimeout.
    m_cachedConversionDataKeys = std::move(keys);
    m_cachedConversionDataValues = std::move(values);
}

void ConversionData::Populate(ValueMap& map) {
    // The shorter list sets the limit: with 3 keys and 2 values, two entries are added and no
    // index runs past the end.
    const std::size_t n = std::min(m_cachedConversionDataKeys.size(), m_cachedConversionDataValues.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& value = m_cachedConversionDataValues[i];
        if (value == AnalyticsModule::STRING_NULL_VALUE)
            AddProperty(map, m_cachedConversionDataKeys[i], Value{});
        else
            AddText(map, m_cachedConversionDataKeys[i], value);
    }
}

} // namespace Orvix::Analytics
