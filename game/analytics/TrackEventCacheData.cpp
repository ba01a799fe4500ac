/*
 * Flattens event and user data into parallel lists of keys and texts, and rebuilds maps from such
 * lists. Fill overwrites a whole record in place, which lets TrackEventCacheDataQueue reuse pooled
 * records without leftovers from the previous event. Value types are not kept: a number comes back
 * as text, and null travels as a sentinel string.
 */
#include "game/analytics/TrackEventCacheData.h"

#include "game/analytics/AnalyticsModule.h"

#include "engine/platform/Locale.h"

namespace Orvix::Analytics {

namespace {
/// Sets `list[i]` to `text`, reusing the element's storage.
void Put(std::vector<std::string>& list, std::size_t i, std::string_view text) {
    // Callers pass an index no greater than the list's size, so an append lands exactly at that
    // index.
    if (i < list.size())
        list[i].assign(text);
    else
        list.emplace_back(text);
}
} // namespace

void TrackEventCacheData::Fill(std::string_view name, const ValueMap* eventData, const ValueMap* userDataDict,
                               ETrackingEndpoint endpoint) {
    eventName.assign(name);
    endPoint = endpoint;
    DictionaryToDoubleArray(eventData, m_eventDataKeys, m_eventDataValues);
    DictionaryToDoubleArray(userDataDict, m_userDataKeys, m_userDataValues);
}

void TrackEventCacheData::DictionaryToDoubleArray(const ValueMap* dict, std::vector<std::string>& keys,
                                                  std::vector<std::string>& values) {
    // Shrinking by resize keeps the surviving strings' storage; the values are rewritten below.
    const std::size_t n = dict ? dict->size() : 0;
    if (keys.size() > n) keys.resize(n);
    if (values.size() > n) values.resize(n);
    // With a null map n is 0, so both lists have already been emptied by the resizes above.
    if (!dict) return;
    keys.reserve(n);
    values.reserve(n);
    const engine::Locale& locale = engine::Locale::Current();
    std::size_t i = 0;
    // One index ties a key to its value, so both lists must gain exactly one element per entry, in
    // the same order.
    for (const auto& entry : *dict) {
        Put(keys, i, entry.key);
        if (i >= values.size()) values.emplace_back();
        std::string& text = values[i];
        // AppendText adds to what is there, so without this a reused slot would keep the previous
        // event's text in front.
        text.clear();
        if (engine::sdk::IsNull(entry.value))
            text.assign(AnalyticsModule::STRING_NULL_VALUE);
        else
            engine::sdk::AppendText(text, entry.value, locale);
        ++i;
    }
}

void TrackEventCacheData::DoubleArrayToDictionary(const std::vector<std::string>& keys,
                                                  const std::vector<std::string>& values, ValueMap& out) {
    out.Clear();
    out.Reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The length test comes first because it guards the index: with three keys and two values,
        // the third key reads as null instead of reaching past the end.
        const bool isNull = i >= values.size() || values[i] == AnalyticsModule::STRING_NULL_VALUE;
        const bool added = out.TryAddWith(keys[i], [&](Value& slot) {
            if (isNull)
                slot = std::monostate{};
            else
                engine::sdk::AssignText(slot, values[i]);
        });
        if (!added)
            AnalyticsDebug::LogError("Stored event data holds the key twice, the first value is kept: " +
                                     keys[i]);
    }
}

ValueMap TrackEventCacheData::DoubleArrayToDictionary(const std::vector<std::string>& keys,
                                                      const std::vector<std::string>& values) {
    ValueMap map(keys.size());
    DoubleArrayToDictionary(keys, values, map);
    return map;
}

} // namespace Orvix::Analytics
