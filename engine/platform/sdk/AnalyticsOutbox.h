#pragma once
/// The durable outbox of product-analytics events: one row per event in its own table
/// `analytics_outbox` of an SQLite file, kept until the service has accepted it.
///
/// Each row carries a unique insert id, by which the service drops a second copy of an event
/// whose first upload succeeded but whose answer was lost. One object is one connection: use
/// it from one thread; several objects (threads, processes) may share the file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::detail {
struct OutboxConnection; // the SQLite handle and its statements; defined with the outbox
}

namespace engine::sdk {

/// One waiting event.
struct OutboxEvent {
    std::int64_t id = 0;  ///< the row's number, increasing in the order events were added
    std::string insertId; ///< unique in the file for ever
    std::string json;     ///< the event's JSON object, without its insert id
};

class AnalyticsOutbox {
public:
    static constexpr std::string_view TableName = "analytics_outbox";

    /// Opens the outbox in the SQLite file at `path`, creating its table if needed. Null, with
    /// `error` set, if the file cannot be opened or written.
    static std::unique_ptr<AnalyticsOutbox> Open(const std::string& path, std::string& error);
    ~AnalyticsOutbox();
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    /// Adds one event in its own transaction, committed when this returns true. Its insert id
    /// is the outbox's prefix (unique per file: made from `idPrefix` and the time the table was
    /// created) followed by the row's number.
    [[nodiscard]] bool Add(std::string_view eventJson, std::string& error);
    /// The oldest events, at most `maxEvents` and together at most `maxBytes` of JSON (but at
    /// least one if any waits), into `out`.
    [[nodiscard]] bool Peek(std::size_t maxEvents, std::size_t maxBytes, std::vector<OutboxEvent>& out,
                            std::string& error);
    /// Deletes the events with these row numbers, in one transaction.
    [[nodiscard]] bool Remove(std::span<const std::int64_t> ids, std::string& error);
    /// The number of waiting events, or -1 if it cannot be read.
    std::int64_t Count();

    /// Sets the first part of new insert ids (the device id); call before Add.
    void SetIdPrefix(std::string_view idPrefix);

private:
    explicit AnalyticsOutbox(std::unique_ptr<detail::OutboxConnection> c);
    std::unique_ptr<detail::OutboxConnection> _c;
    std::string _idPrefix;
};

} // namespace engine::sdk
