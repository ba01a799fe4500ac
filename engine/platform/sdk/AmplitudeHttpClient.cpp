/*
 * Turns analytics calls into JSON events, stores them in an outbox that outlives the run, and
 * uploads them in batches from a worker thread. The calling thread builds each event in one reused
 * buffer and adds it through its own outbox handle; the worker peeks a batch through a second
 * handle, posts it and removes only the events the answer settles, so the others wait for another
 * try or run. _mutex guards the counters, deadlines and API key that both threads use. Create
 * starts the worker; Shutdown, which the destructor also calls, joins it.
 */
#include "engine/platform/sdk/AmplitudeHttpClient.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/sdk/AnalyticsOutbox.h"
#include "engine/platform/sdk/Secrets.h"
#include "engine/storage/JsonRecord.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <limits>
#include <vector>

namespace engine::sdk {

namespace {

constexpr double Never = std::numeric_limits<double>::infinity();

// Accepts a full upload address or just its base: one that already ends in the path is returned
// unchanged, while "host", "host/" and "host//" all become "host/2/httpapi".
std::string UploadUrl(std::string url) {
    constexpr std::string_view path = "/2/httpapi";
    if (url.size() >= path.size() && url.compare(url.size() - path.size(), path.size(), path) == 0) return url;
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url + std::string(path);
}

void AppendValue(std::string& out, const Value& value) {
    // The case numbers are the positions of the alternatives in Value, so reordering or inserting
    // types there means changing them here. The default expects a string, and std::get throws for
    // anything else.
    switch (value.index()) {
    case 0:
        out += "null";
        break;
    case 1:
        out += std::get<bool>(value) ? "true" : "false";
        break;
    case 2:
        json_detail::AppendInt(out, std::get<std::int32_t>(value));
        break;
    case 3:
        json_detail::AppendInt(out, std::get<std::int64_t>(value));
        break;
    case 4:
        json_detail::AppendFloat(out, std::get<float>(value));
        break;
    case 5:
        json_detail::AppendDouble(out, std::get<double>(value));
        break;
    default:
        json_detail::AppendString(out, std::get<std::string>(value));
        break;
    }
}

void AppendObject(std::string& out, const ValueMap& map) {
    out.push_back('{');
    bool first = true;
    for (const auto& e : map) {
        // The comma goes before each entry but the first, so an empty map gives "{}" and no comma
        // trails.
        if (!first) out.push_back(',');
        first = false;
        json_detail::AppendString(out, e.key);
        out.push_back(':');
        AppendValue(out, e.value);
    }
    out.push_back('}');
}

bool MentionsApiKey(const std::string& text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("api key") != std::string::npos || lower.find("api_key") != std::string::npos;
}

/// The indices a 400 answer names as invalid: every list under the answer's per-field maps of
/// invalid or missing fields, and its list of silenced events.
std::vector<std::size_t> NamedInvalid(const nlohmann::json& answer, std::size_t batchSize) {
    std::vector<std::size_t> named;
    auto take = [&](const nlohmann::json& list) {
        if (!list.is_array()) return;
        for (const auto& i : list)
            if (i.is_number_unsigned() || (i.is_number_integer() && i.get<std::int64_t>() >= 0)) {
                const auto index = i.get<std::size_t>();
                // The caller uses these as positions in the batch it sent, so an index outside
                // that batch is ignored.
                if (index < batchSize) named.push_back(index);
            }
    };
    for (const char* field : {"events_with_invalid_fields", "events_with_missing_fields",
                              "events_with_invalid_id_lengths"})
        if (auto it = answer.find(field); it != answer.end() && it->is_object())
            for (const auto& [name, list] : it->items())
                take(list);
    if (auto it = answer.find("silenced_events"); it != answer.end()) take(*it);
    // One event can be listed under several fields. Duplicates must go because the caller
    // subtracts the number of removed events from the pending count: lists [3, 0] and [3] give {0,
    // 3}, two events and not three.
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());
    return named;
}

} // namespace

std::unique_ptr<AmplitudeHttpClient> AmplitudeHttpClient::Create(AmplitudeHttpOptions options, std::string& error) {
    // Two handles are opened on the same path, one for the calling thread and one for the worker,
    // so neither thread touches the other's. Only the first gets the id prefix, as only it adds
    // events.
    auto outbox = AnalyticsOutbox::Open(options.outboxPath, error);
    if (!outbox) return nullptr;
    auto workerOutbox = AnalyticsOutbox::Open(options.outboxPath, error);
    if (!workerOutbox) return nullptr;
    outbox->SetIdPrefix(options.deviceId);
    auto client = std::unique_ptr<AmplitudeHttpClient>(new AmplitudeHttpClient(std::move(options)));
    client->_pending = std::max<std::int64_t>(0, outbox->Count());
    // Events left by an earlier run have waited long enough: send them at once.
    client->_flushRequested = client->_pending > 0;
    client->_firstPendingAt = client->_clock->Now();
    client->_outbox = std::move(outbox);
    client->_workerOutbox = std::move(workerOutbox);
    // The thread starts last: Run uses the outboxes, the clock and the pending count at once, so
    // they must be in place before it.
    client->_worker = std::thread([c = client.get()] { c->Run(); });
    return client;
}

AmplitudeHttpClient::AmplitudeHttpClient(AmplitudeHttpOptions options)
    : _options(std::move(options)), _callerThread(std::this_thread::get_id()) {
    _options.url = UploadUrl(_options.url);
    _clock = _options.clock ? _options.clock : &_steady;
    // splitmix64 of the seed: a jitter sequence of its own, repeatable from the run's seed.
    _jitterState = 0x9E3779B97F4A7C15ull ^ _options.seed;
    if (!_options.post) {
        WebRequestOptions web;
        web.connectTimeout = _options.connectTimeout;
        web.totalTimeout = _options.requestTimeout;
        web.maxBodyBytes = 1u << 20;
        web.maxRedirects = 0;
        web.cancel = &_cancel;
        // The options are copied into the lambda, but the cancel pointer in them refers to this
        // object's own flag, which Shutdown sets to end a request in flight. An answer body over 1
        // MiB fails the request, which UploadBatch then treats as no answer.
        _options.post = [web](const std::string& url, std::string_view body) {
            return WebRequest::PostJson(url, body, web);
        };
    }
}

AmplitudeHttpClient::~AmplitudeHttpClient() {
    Shutdown(0);
}

// --- the SDK ------------------------------------------------------------------------------------

void AmplitudeHttpClient::SetLogging(bool enabled) {
    _logging = enabled;
}

void AmplitudeHttpClient::Init(std::string_view apiKey) {
    {
        // The worker copies the key under the same lock at the start of each batch, so a new key
        // takes effect from the next batch.
        std::lock_guard lock(_mutex);
        _options.apiKey = std::string(apiKey);
    }
    Log::Info("Analytics events are uploaded to " + _options.url +
              (apiKey.empty() ? std::string(" with no API key") : " with the key " + MaskSecret(apiKey)));
}

void AmplitudeHttpClient::SetUserId(std::string_view userId) {
    _userId = std::string(userId);
}

void AmplitudeHttpClient::SetTrackingOptions(std::span<const TrackingOption>) {
    // The HTTP API has no tracking options: what it records comes from each event's fields.
}

void AmplitudeHttpClient::ClearUserProperties() {
    _userProperties = "{}";
}

// Replaces the whole set and keeps it as finished JSON text, which each later event appends as it
// is. Events already in the outbox keep the properties they were stored with.
void AmplitudeHttpClient::SetUserProperties(const ValueMap& properties) {
    _userProperties.clear();
    AppendObject(_userProperties, properties);
}

std::int64_t AmplitudeHttpClient::EventTimeMs() const {
    // Takes the world's clock while a world exists, so event times follow it, and the system clock
    // otherwise.
    const auto now = World::CurrentOrNull() ? World::CurrentOrNull()->clock().UtcNow() : std::chrono::system_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
}

// Writes the fields common to all events into _event and leaves the object open. The caller must
// add its own fields, append the closing brace and pass the result to AddToOutbox before the next
// event begins, since the buffer is reused.
void AmplitudeHttpClient::BeginEvent(std::string_view eventType) {
    const std::int64_t time = EventTimeMs();
    // A session runs from the first event after an upload request (the module asks for one
    // when its session ends) to the next such request; its id is its start in ms.
    if (_newSession) {
        _sessionId = time;
        _newSession = false;
    }
    _event.clear();
    _event += R"({"event_type":)";
    json_detail::AppendString(_event, eventType);
    if (!_userId.empty()) {
        _event += R"(,"user_id":)";
        json_detail::AppendString(_event, _userId);
    }
    _event += R"(,"device_id":)";
    json_detail::AppendString(_event, _options.deviceId);
    _event += R"(,"time":)";
    json_detail::AppendInt(_event, time);
    _event += R"(,"session_id":)";
    json_detail::AppendInt(_event, _sessionId);
}

void AmplitudeHttpClient::LogEvent(std::string_view eventName, const ValueMap& properties) {
    BeginEvent(eventName);
    _event += R"(,"event_properties":)";
    AppendObject(_event, properties);
    _event += R"(,"user_properties":)";
    _event += _userProperties;
    _event.push_back('}');
    AddToOutbox(eventName);
}

void AmplitudeHttpClient::LogRevenue(std::string_view productId, int quantity, double price) {
    BeginEvent("revenue_amount");
    _event += R"(,"productId":)";
    json_detail::AppendString(_event, productId);
    _event += R"(,"quantity":)";
    json_detail::AppendInt(_event, quantity);
    _event += R"(,"price":)";
    json_detail::AppendDouble(_event, price);
    _event += R"(,"revenue":)";
    // The revenue is the total, not the unit price: 3 items at 1.5 give 4.5.
    json_detail::AppendDouble(_event, price * quantity);
    _event += R"(,"user_properties":)";
    _event += _userProperties;
    _event.push_back('}');
    AddToOutbox("revenue_amount");
}

// Stores the finished _event and tells the worker if that changes when it should act. An oversized
// event or a failed store is logged and lost, and the pending count stays as it was.
bool AmplitudeHttpClient::AddToOutbox(std::string_view eventName) {
    if (_event.size() > MaxEventBytes) {
        Log::Error("Analytics event \"" + std::string(eventName) + "\" is " + std::to_string(_event.size()) +
                   " bytes, over the limit of " + std::to_string(MaxEventBytes) + ": it is not sent");
        std::lock_guard lock(_mutex);
        ++_stats.refusedOversize;
        return false;
    }
    std::string error;
    if (!_outbox->Add(_event, error)) {
        Log::Error("Analytics event \"" + std::string(eventName) + "\" could not be stored for upload: " + error);
        return false;
    }
    std::lock_guard lock(_mutex);
    // The first waiting event starts the period; the worker learns its deadline now.
    if (_pending++ == 0) {
        _firstPendingAt = _clock->Now();
        WakeLocked();
    } else if (_pending >= FlushEventCount) {
        WakeLocked();
    }
    return true;
}

// Only asks for an upload and returns; the worker still respects a running pause or retry delay.
// It also ends the session, so the next event takes its own time as the new session id.
void AmplitudeHttpClient::UploadEvents() {
    std::lock_guard lock(_mutex);
    _newSession = true;
    _flushRequested = true;
    WakeLocked();
}

// --- control ------------------------------------------------------------------------------------

void AmplitudeHttpClient::Shutdown(double seconds) {
    // Makes a second call harmless, such as the destructor's after an explicit Shutdown.
    if (!_worker.joinable()) return;
    {
        std::unique_lock lock(_mutex);
        _stop = true;
        _flushRequested = true;
        WakeLocked();
        // First phase: the worker keeps sending batches until nothing is pending, a delay would
        // hold it up, or the time given runs out. With 0 seconds this goes straight on to the
        // cancel.
        _idle.wait_for(lock, std::chrono::duration<double>(std::max(0.0, seconds)), [this] { return _finished; });
    }
    _cancel = true; // a request still in flight ends now
    {
        std::lock_guard lock(_mutex);
        // The flag is set before this wake, and the worker holds the lock from its check of the
        // flag until it waits. It therefore either sees the flag or gets the wake, and join cannot
        // hang on a missed signal.
        WakeLocked();
    }
    _worker.join();
}

UploadStats AmplitudeHttpClient::Stats() const {
    std::lock_guard lock(_mutex);
    return _stats;
}

std::int64_t AmplitudeHttpClient::Pending() const {
    std::lock_guard lock(_mutex);
    return _pending;
}

void AmplitudeHttpClient::Wake() {
    std::lock_guard lock(_mutex);
    WakeLocked();
}

void AmplitudeHttpClient::WakeLocked() {
    // The sequence number lets WaitIdle tell a wake the worker has yet to act on from one it has
    // already handled. The caller must hold _mutex.
    ++_wakeSeq;
    _wake.notify_all();
}

bool AmplitudeHttpClient::WaitIdle(double seconds) {
    std::unique_lock lock(_mutex);
    // _waiting alone is not enough: it stays true after a wake until the worker has the lock
    // again. Equal sequence numbers show that the worker looked at the state after the latest wake
    // and found nothing to do.
    return _idle.wait_for(lock, std::chrono::duration<double>(seconds),
                          [this] { return _finished || (_waiting && _seenSeq == _wakeSeq); });
}

// Picks the delay for the current step, then moves one step on, staying at the last entry of the
// table. Both callers hold _mutex, which protects the step and the jitter state.
double AmplitudeHttpClient::NextRetryDelay() {
    const double base = RetryDelaysSeconds[std::min<int>(_retryStep, std::size(RetryDelaysSeconds) - 1)];
    _retryStep = std::min<int>(_retryStep + 1, std::size(RetryDelaysSeconds) - 1);
    std::uint64_t z = (_jitterState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 53 bits, as many as a double holds exactly, so the result never rounds up to
    // 1.
    const double unit = static_cast<double>(z >> 11) / static_cast<double>(1ull << 53); // [0, 1)
    // A base of 8 s gives anything from 4 s up to just under 12 s.
    return base * (0.5 + unit); // ±50 %
}

// --- the worker ---------------------------------------------------------------------------------

void AmplitudeHttpClient::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        // Recorded before the state is examined and under the same lock, so a later wake always
        // leaves the two numbers different.
        _seenSeq = _wakeSeq;
        if (_cancel) break;
        const double now = _clock->Now();
        double wakeAt = Never;
        bool due = false;
        // With the key refused or nothing pending there is no deadline, and only a wake ends the
        // wait.
        if (_stats.keyRefused || _pending == 0) {
            if (_stop) break;
        } else if (const double hold = std::max(_pausedUntil, _retryAt); now < hold) {
            if (_stop) break; // not worth waiting for at quit: the next run sends them
            wakeAt = hold;
        } else if (_resendNow || _flushRequested || _pending >= FlushEventCount || now >= _firstPendingAt + FlushPeriodSeconds) {
            due = true;
        } else {
            wakeAt = _firstPendingAt + FlushPeriodSeconds;
        }
        if (due) {
            // The lock is released for the upload so that the calling thread can go on adding
            // events. State may have changed by the time it is taken again, hence the fresh pass
            // through the loop.
            lock.unlock();
            UploadBatch();
            lock.lock();
            continue;
        }
        _waiting = true;
        _idle.notify_all();
        // An early or spurious return does no harm, because the loop works out everything again
        // from the current state.
        _clock->WaitUntil(lock, _wake, wakeAt);
        _waiting = false;
    }
    _finished = true;
    _waiting = false;
    _idle.notify_all();
}

void AmplitudeHttpClient::UploadBatch() {
    std::string apiKey;
    std::size_t limit;
    {
        std::lock_guard lock(_mutex);
        apiKey = _options.apiKey;
        limit = _batchLimit;
    }
    std::vector<OutboxEvent> batch;
    std::string error;
    std::string body = R"({"api_key":)";
    json_detail::AppendString(body, apiKey);
    body += R"(,"events":[)";
    // A failed read counts as a failed attempt: it uses up a retry step and sets the delay without
    // making a request, and the pending count and flush request stay as they were.
    if (!_workerOutbox->Peek(limit, MaxRequestBytes, batch, error)) {
        Log::Error("Analytics uploads: the outbox cannot be read: " + error);
        std::lock_guard lock(_mutex);
        _retryAt = _clock->Now() + NextRetryDelay();
        return;
    }
    if (batch.empty()) {
        std::lock_guard lock(_mutex);
        // The count can run ahead of the outbox when the worker sends an event that was stored but
        // not yet counted. Finding the outbox empty brings it back to zero, which stops further
        // attempts.
        _pending = 0;
        _flushRequested = false;
        return;
    }
    // Each event gains its insert id on the way; the request stays under its cap (one event
    // always fits: the outbox takes none over 32 KB).
    for (std::size_t i = 0; i < batch.size(); ++i) {
        // 16 is the length of {"insert_id": (13) plus the id's two quotes and the comma after it.
        // The last 2 cover the comma between events with a byte to spare, and the 2 in the test
        // below is the closing "]}".
        const std::size_t adds = 16 + batch[i].insertId.size() + batch[i].json.size() + 2;
        if (i > 0 && body.size() + adds + 2 > MaxRequestBytes) {
            batch.resize(i);
            break;
        }
        if (i) body.push_back(',');
        body += R"({"insert_id":)";
        json_detail::AppendString(body, batch[i].insertId);
        body.push_back(',');
        // Skips the stored event's opening brace, because a new one was written before the insert
        // id: {"event_type":... becomes {"insert_id":"...","event_type":...
        body.append(batch[i].json, 1, std::string::npos);
    }
    body += "]}";

    const WebResponse response = _options.post(_options.url, body);
    const bool onCaller = std::this_thread::get_id() == _callerThread;
    bool resendNow = false; // what a partial refusal leaves goes again at once

    std::vector<std::int64_t> remove;
    enum class Next { Continue, Retry, Pause, Stop } next = Next::Continue;
    bool halve = false;
    // A request that got no answer counts as status 0 and so ends up in the retry branch.
    const long status = response.ok() ? response.status : 0;
    if (status >= 200 && status < 300) {
        for (const auto& e : batch)
            remove.push_back(e.id);
    } else if (status == 400 || status == 401) {
        // Parsing without exceptions turns a body that is not JSON into a value that is no object.
        // The message is then empty and no event is named, so a 400 drops the whole batch.
        const nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, false);
        const std::string message = answer.is_object() && answer.contains("error") && answer["error"].is_string()
                                        ? answer["error"].get<std::string>()
                                        : std::string();
        const bool keyRefused = status == 401 || MentionsApiKey(message) ||
                                (answer.is_object() && answer.value("missing_field", "") == "api_key");
        if (keyRefused) {
            // Nothing is put up for removal, so the events stay in the outbox.
            next = Next::Stop;
        } else {
            const auto named = answer.is_object() ? NamedInvalid(answer, batch.size()) : std::vector<std::size_t>{};
            // Nothing named: the whole request is at fault, as with any other refusal.
            if (named.empty())
                for (const auto& e : batch)
                    remove.push_back(e.id);
            else
                for (std::size_t i : named)
                    remove.push_back(batch[i].id);
        }
    } else if (status == 413) {
        // A batch of several is tried again in halves until it fits or a single event is left,
        // which cannot be split and is dropped.
        if (batch.size() > 1)
            halve = true;
        else
            remove.push_back(batch[0].id);
    } else if (status == 429) {
        next = Next::Pause;
    } else if (status >= 400 && status < 500 && status != 408) {
        for (const auto& e : batch)
            remove.push_back(e.id);
    } else {
        next = Next::Retry; // 408, 5xx, no answer, and answers outside 2xx and 4xx
    }

    if (!remove.empty() && !_workerOutbox->Remove(remove, error)) {
        Log::Error("Analytics uploads: sent events could not be removed from the outbox: " + error);
        // They are sent again later; the service drops the copies by their insert ids.
        remove.clear();
        next = Next::Retry;
    }

    std::string logLine;
    // The request and the removal ran without the lock; from here the outcome is applied to the
    // shared state in one step.
    std::unique_lock lock(_mutex);
    ++_stats.requests;
    if (onCaller) ++_stats.requestsOnCallerThread;
    const double now = _clock->Now();
    // Subtracts instead of setting a new count, because events may have been added during the
    // request: 20 pending, 3 added and 10 removed leave 13.
    _pending = std::max<std::int64_t>(0, _pending - static_cast<std::int64_t>(remove.size()));
    const auto removed = static_cast<std::int64_t>(remove.size());
    if (status >= 200 && status < 300) {
        _stats.delivered += removed;
        _retryStep = 0;
        _retryAt = 0;
        // Undoes earlier halving step by step: a limit cut to 5 doubles to 10 after a success, up
        // to the maximum.
        _batchLimit = std::min(MaxEventsPerRequest, _batchLimit * 2);
        if (_logging) logLine = "Analytics uploads: " + std::to_string(removed) + " events delivered";
    } else if (status == 400 && next != Next::Stop) {
        const bool whole = removed == static_cast<std::int64_t>(batch.size());
        // If 2 of 10 events were named, the other 8 go again at once without them. If the whole
        // batch was dropped there is nothing to resend.
        resendNow = !whole;
        (whole ? _stats.droppedRejected : _stats.droppedInvalid) += removed;
        logLine = "Analytics uploads: the service refused " + std::to_string(removed) + " of " +
                  std::to_string(batch.size()) + " events as invalid; they are dropped";
    } else if (status == 413) {
        if (halve) {
            _batchLimit = std::max<std::size_t>(1, batch.size() / 2);
            resendNow = true;
        } else {
            _stats.droppedTooLarge += removed;
            logLine = "Analytics uploads: an event is too large for the service even alone; it is dropped";
        }
    } else if (next == Next::Pause) {
        _pausedUntil = now + ThrottlePauseSeconds;
        logLine = "Analytics uploads: the service asks to slow down; pausing for 30 s";
    } else if (next == Next::Stop) {
        if (!_stats.keyRefused)
            Log::Error("Analytics uploads stopped: the service refused the API key " + MaskSecret(apiKey) +
                       " (HTTP " + std::to_string(status) + ")");
        _stats.keyRefused = true;
    } else if (next == Next::Retry) {
        // The step goes back to the start only after a success, so failures in a row wait longer
        // as far as the table's delays grow.
        const double delay = NextRetryDelay();
        _retryAt = now + delay;
        logLine = "Analytics uploads failed (" +
                  (response.ok() ? "HTTP " + std::to_string(status) : response.error) + "); retrying in " +
                  std::to_string(static_cast<int>(delay + 0.5)) + " s";
    } else if (removed > 0) {
        _stats.droppedRejected += removed;
        logLine = "Analytics uploads: the service refused a batch (HTTP " + std::to_string(status) + "); " +
                  std::to_string(removed) + " events are dropped";
    }
    // The request stays set while events remain, so a single flush empties the outbox over as many
    // batches as it takes.
    if (_pending == 0) _flushRequested = false;
    // A resend skips the count and period conditions in Run but not a pause or retry delay.
    _resendNow = resendNow && _pending > 0;
    // Whatever is left starts a new flush period from now.
    _firstPendingAt = now;
    lock.unlock();
    if (!logLine.empty()) Log::Warning(logLine);
}

} // namespace engine::sdk
