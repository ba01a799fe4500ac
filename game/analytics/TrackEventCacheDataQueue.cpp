#include "game/analytics/TrackEventCacheDataQueue.h"

#include "game/analytics/AnalyticsDebug.h"

#include "engine/storage/JsonRecord.h"
#include "engine/storage/PlayerPrefs.h"

#include <algorithm>

namespace Orvix::Analytics {

namespace {

// The stored form, read once at load; writing goes straight from the records (ToJson).
struct StoredEvent {
    std::string eventName;
    std::vector<std::string> m_eventDataKeys;
    std::vector<std::string> m_eventDataValues;
    std::vector<std::string> m_userDataKeys;
    std::vector<std::string> m_userDataValues;
    std::int32_t endPoint = 0;
};
KWIMBO_RECORD_FIELDS(StoredEvent, eventName, m_eventDataKeys, m_eventDataValues, m_userDataKeys,
                     m_userDataValues, endPoint)
KWIMBO_RECORD_FORMER_NAMES(StoredEvent, {"m_eventDataKeys", "eventDataKeys"},
                           {"m_eventDataValues", "eventDataValues"}, {"m_userDataKeys", "userDataKeys"},
                           {"m_userDataValues", "userDataValues"})

struct StoredQueue {
    std::vector<StoredEvent> m_data;
};
KWIMBO_RECORD_FIELDS(StoredQueue, m_data)

void AppendList(std::string& out, const std::vector<std::string>& list) {
    out.push_back('[');
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out.push_back(',');
        engine::json_detail::AppendString(out, list[i]);
    }
    out.push_back(']');
}

} // namespace

TrackEventCacheDataQueue::TrackEventCacheDataQueue() {
    m_pool.reserve(kPooledRecords);
}

void TrackEventCacheDataQueue::Enqueue(std::string_view eventName, const ValueMap* eventData,
                                       const ValueMap* userDataDict, ETrackingEndpoint endPoint) {
    std::unique_ptr<TrackEventCacheData> record;
    if (!m_pool.empty()) {
        record = std::move(m_pool.back());
        m_pool.pop_back();
    } else {
        record = std::make_unique<TrackEventCacheData>();
    }
    record->Fill(eventName, eventData, userDataDict, endPoint);
    WriteRecord(*record);
    m_data.push_back(std::move(record));
    m_textOutdated = true;
}

TrackEventCacheData& TrackEventCacheDataQueue::Dequeue() {
    if (m_pool.size() == kPooledRecords) m_pool.erase(m_pool.begin()); // the longest-sent goes
    m_pool.push_back(std::move(m_data.front()));
    m_data.pop_front();
    ++m_sentSinceWritten;
    return *m_pool.back();
}

void TrackEventCacheDataQueue::WriteRecord(TrackEventCacheData& record) {
    std::string& out = record.m_json;
    out.clear();
    out += R"({"eventName":)";
    engine::json_detail::AppendString(out, record.eventName);
    out += R"(,"m_eventDataKeys":)";
    AppendList(out, record.m_eventDataKeys);
    out += R"(,"m_eventDataValues":)";
    AppendList(out, record.m_eventDataValues);
    out += R"(,"m_userDataKeys":)";
    AppendList(out, record.m_userDataKeys);
    out += R"(,"m_userDataValues":)";
    AppendList(out, record.m_userDataValues);
    out += R"(,"endPoint":)";
    engine::json_detail::AppendInt(out, static_cast<std::int32_t>(record.endPoint));
    out.push_back('}');
}

void TrackEventCacheDataQueue::ToJson(std::string& out) const {
    // Records never change while they wait, so each one's text was written once; a save only
    // joins them.
    std::size_t size = 16;
    for (const auto& record : m_data)
        size += record->m_json.size() + 1;
    out.clear();
    out.reserve(size);
    out += R"({"m_data":[)";
    bool first = true;
    for (const auto& record : m_data) {
        if (!first) out.push_back(',');
        first = false;
        out += record->m_json;
    }
    out += "]}";
}

std::string TrackEventCacheDataQueue::ToJson() const {
    std::string out;
    ToJson(out);
    return out;
}

void TrackEventCacheDataQueue::Save() {
    if (m_textOutdated || m_data.empty()) {
        ToJson(m_text);
        engine::PlayerPrefs::SetString(EVENTS_TO_TRACK_KEY, m_text);
        m_sentSinceWritten = 0;
        m_textOutdated = false;
    }
    // Committed with the text it counts against, so a crash leaves the two consistent.
    engine::PlayerPrefs::SetInt(SENT_EVENTS_KEY, m_sentSinceWritten);
    // A failed save is logged by the store and retried with the next one: the queue stays.
    (void)engine::PlayerPrefs::Save();
}

bool TrackEventCacheDataQueue::FromJson(std::string_view text, std::string& reason) {
    StoredQueue stored;
    if (auto r = engine::JsonUtility::FromJsonOverwrite(text, stored); !r) {
        reason = r.Reason();
        return false;
    }
    m_data.clear();
    for (StoredEvent& e : stored.m_data) {
        auto record = std::make_unique<TrackEventCacheData>();
        record->eventName = std::move(e.eventName);
        record->m_eventDataKeys = std::move(e.m_eventDataKeys);
        record->m_eventDataValues = std::move(e.m_eventDataValues);
        record->m_userDataKeys = std::move(e.m_userDataKeys);
        record->m_userDataValues = std::move(e.m_userDataValues);
        record->endPoint = static_cast<ETrackingEndpoint>(e.endPoint);
        WriteRecord(*record);
        m_data.push_back(std::move(record));
    }
    return true;
}

TrackEventCacheDataQueue TrackEventCacheDataQueue::Load() {
    TrackEventCacheDataQueue queue;
    const std::string text = engine::PlayerPrefs::GetString(EVENTS_TO_TRACK_KEY);
    if (text.empty()) return queue;
    std::string reason;
    if (queue.FromJson(text, reason)) {
        const int sent = engine::PlayerPrefs::GetInt(SENT_EVENTS_KEY, 0);
        // Counted against this text: drop what was sent; a count past its end means all of it.
        const std::size_t drop = sent > 0 ? std::min(static_cast<std::size_t>(sent), queue.m_data.size()) : 0;
        for (std::size_t i = 0; i < drop; ++i)
            queue.m_data.pop_front();
        queue.m_sentSinceWritten = static_cast<int>(drop);
        if (drop > 0 && queue.m_data.empty()) queue.Save();
    } else {
        AnalyticsDebug::LogError("Saved data is corrupted, creating new Queue");
        // Keep the unreadable text beside the fresh queue for inspection, and store the fresh
        // one now: with events flowing straight through, nothing else would replace the bad
        // text, and every start would report it again.
        engine::PlayerPrefs::SetString(CORRUPT_EVENTS_KEY, text);
        AnalyticsDebug::LogWarning("The unreadable queue (" + reason + ") is kept under " +
                                   std::string(CORRUPT_EVENTS_KEY));
        queue.Save();
    }
    return queue;
}

} // namespace Orvix::Analytics
