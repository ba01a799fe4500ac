#pragma once
/// One event waiting in the persisted queue, with its event data and user-data snapshot
/// flattened to text.
#include "game/analytics/AnalyticsTypes.h"

#include <string>
#include <vector>

namespace Orvix::Analytics {

class TrackEventCacheData {
public:
    std::string eventName;
    ETrackingEndpoint endPoint = ETrackingEndpoint::AMPLITUDE;

    /// Sets every field; the lists keep their storage.
    void Fill(std::string_view eventName, const ValueMap* eventData, const ValueMap* userDataDict,
              ETrackingEndpoint endPoint);

    /// Clears both lists, then appends each entry's key and the value's text form (the null
    /// sentinel for null). A null map leaves both lists empty.
    static void DictionaryToDoubleArray(const ValueMap* dict, std::vector<std::string>& keys,
                                        std::vector<std::string>& values);
    /// Refills `out` with each key and its value as text (null for the sentinel). A key without a
    /// value (stored text only) reads as null.
    static void DoubleArrayToDictionary(const std::vector<std::string>& keys,
                                        const std::vector<std::string>& values, ValueMap& out);
    /// A new map of the pairs.
    static ValueMap DoubleArrayToDictionary(const std::vector<std::string>& keys,
                                            const std::vector<std::string>& values);

    /// Unflattened event data and user data, into `out` (reused) or as new maps.
    void GetEventData(ValueMap& out) const {
        DoubleArrayToDictionary(m_eventDataKeys, m_eventDataValues, out);
    }
    void GetUserData(ValueMap& out) const { DoubleArrayToDictionary(m_userDataKeys, m_userDataValues, out); }
    ValueMap GetEventData() const { return DoubleArrayToDictionary(m_eventDataKeys, m_eventDataValues); }
    ValueMap GetUserData() const { return DoubleArrayToDictionary(m_userDataKeys, m_userDataValues); }

    const std::vector<std::string>& eventDataKeys() const { return m_eventDataKeys; }
    const std::vector<std::string>& eventDataValues() const { return m_eventDataValues; }
    const std::vector<std::string>& userDataKeys() const { return m_userDataKeys; }
    const std::vector<std::string>& userDataValues() const { return m_userDataValues; }

private:
    friend class TrackEventCacheDataQueue;
    std::vector<std::string> m_eventDataKeys;
    std::vector<std::string> m_eventDataValues;
    std::vector<std::string> m_userDataKeys;
    std::vector<std::string> m_userDataValues;
    std::string m_json; // the record's stored text, written once when it is filled or loaded
};

} // namespace Orvix::Analytics
