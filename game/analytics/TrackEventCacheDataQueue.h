#pragma once
/// The persisted queue of events waiting for install-attribution data, stored under
/// "Analytics_Events_To_Track" as compact JSON:
///   {"m_data":[{"eventName":…,"m_eventDataKeys":[…],"m_eventDataValues":[…],
///               "m_userDataKeys":[…],"m_userDataValues":[…],"endPoint":0},…]}
/// Records are pooled: a dequeued record is reused by the next Enqueue. The pool keeps the
/// latest kPooledRecords sent records, so draining a long queue neither grows it (an
/// allocation while the drain runs) nor holds every sent record.
///
/// A save after a dequeue does not rewrite that text: it stores how many events at its head
/// have been sent since it was written (under SENT_EVENTS_KEY), so draining a long queue costs
/// the same small commit per event instead of rewriting every waiting event each frame. The
/// text is rewritten when an event is queued, when the queue empties, and at load.
#include "game/analytics/TrackEventCacheData.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orvix::Analytics {

class TrackEventCacheDataQueue {
public:
    static constexpr std::string_view EVENTS_TO_TRACK_KEY = "Analytics_Events_To_Track";
    /// Where Load keeps stored queue text it could not read, so replacing it loses nothing.
    static constexpr std::string_view CORRUPT_EVENTS_KEY = "Analytics_Events_To_Track.corrupt";
    /// How many events at the head of the stored text have been sent since it was written.
    static constexpr std::string_view SENT_EVENTS_KEY = "Analytics_Events_To_Track.sent";

    /// Sent records kept for reuse at most.
    static constexpr std::size_t kPooledRecords = 16;

    TrackEventCacheDataQueue();

    /// Appends a record filled from the arguments (a pooled one if there is one).
    void Enqueue(std::string_view eventName, const ValueMap* eventData, const ValueMap* userDataDict,
                 ETrackingEndpoint endPoint);
    /// Removes and returns the oldest record; valid until the next Enqueue or for the next
    /// kPooledRecords - 1 Dequeues, whichever comes first. Only on a non-empty queue.
    TrackEventCacheData& Dequeue();
    std::size_t Count() const { return m_data.size(); }
    /// The waiting record at `index` (0 is the oldest).
    const TrackEventCacheData& At(std::size_t index) const { return *m_data[index]; }

    /// Stores the queue and flushes the store to disk (one committed transaction): the queue's
    /// text under EVENTS_TO_TRACK_KEY, built in a reused buffer, when events were queued since
    /// the last save or none is left; otherwise only the count of sent events at its head.
    void Save();
    /// The queue's stored text, into `out` (replacing its content, reusing its capacity).
    void ToJson(std::string& out) const;
    std::string ToJson() const;

    /// The stored queue without the events already sent from its head; a new empty one if there
    /// is none, or (logged, and stored at once) if the text is corrupt.
    static TrackEventCacheDataQueue Load();
    /// Reads a queue from stored text; false (queue untouched) if it cannot be read.
    bool FromJson(std::string_view text, std::string& reason);

private:
    /// Writes the record's stored text into its own buffer.
    static void WriteRecord(TrackEventCacheData& record);

    // Owned records; a deque of pointers keeps dequeuing O(1) and records' addresses stable.
    std::deque<std::unique_ptr<TrackEventCacheData>> m_data;
    std::vector<std::unique_ptr<TrackEventCacheData>> m_pool;
    std::string m_text; // reused by Save
    int m_sentSinceWritten = 0; // dequeued since the stored text was written
    bool m_textOutdated = false; // events queued since the stored text was written
};

} // namespace Orvix::Analytics
