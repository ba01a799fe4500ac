#pragma once
/// The product-analytics SDK over the service's HTTP API v2: events go first into a durable
/// outbox (committed before LogEvent returns), and a worker thread of its own uploads them in
/// batches (`POST …/2/httpapi` with `{"api_key":…,"events":[…]}`). The frame thread never waits
/// for the network.
///
/// Answers of the service: 200 deletes the batch; 400 drops the events it names as invalid and
/// sends the rest again (a refused API key stops uploads, logged once); 413 halves the batch
/// down to one event, then drops that event; 429 pauses uploads for 30 s; 408, 5xx, other
/// answers outside 4xx and failures without an answer (timeouts, refused connections) retry
/// after 1, 8, 32, 128, then 300 s, each ±50 %, until one succeeds; any other 4xx drops the
/// batch. Dropped events are counted. Uploads start at 30 waiting events, 30 s after the first
/// waiting event, and at once on UploadEvents (the module calls it at pause and quit).
#include "engine/platform/WebRequest.h"
#include "engine/platform/sdk/AmplitudeSdk.h"
#include "engine/platform/sdk/UploadClock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace engine::sdk {

class AnalyticsOutbox;

struct AmplitudeHttpOptions {
    std::string url;        ///< the upload address; a base address gets "/2/httpapi" appended
    std::string apiKey;     ///< a secret: logged masked only
    std::string outboxPath; ///< the SQLite file that holds the outbox table
    std::string deviceId;   ///< sent with every event; also the first part of insert ids
    std::uint32_t seed = 1; ///< of the retry delays' jitter
    UploadClock* clock = nullptr; ///< null: the steady clock. Not owned.
    /// Sends one request; null: WebRequest::PostJson with the timeouts below. Called on the
    /// worker thread only.
    std::function<WebResponse(const std::string& url, std::string_view body)> post;
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds requestTimeout{30'000};
};

/// What the uploads have done so far.
struct UploadStats {
    std::int64_t delivered = 0;          ///< accepted by the service
    std::int64_t droppedInvalid = 0;     ///< named invalid by a 400
    std::int64_t droppedTooLarge = 0;    ///< refused with 413 even alone
    std::int64_t droppedRejected = 0;    ///< in batches refused with another 4xx
    std::int64_t refusedOversize = 0;    ///< over 32 KB, never stored
    std::int64_t requests = 0;           ///< requests sent (answered or not)
    std::int64_t requestsOnCallerThread = 0; ///< sent from the thread that created the client
    bool keyRefused = false;             ///< uploads stopped: the service refused the API key
};

class AmplitudeHttpClient final : public AmplitudeSdk {
public:
    static constexpr int FlushEventCount = 30;
    static constexpr double FlushPeriodSeconds = 30;
    static constexpr double ThrottlePauseSeconds = 30;
    static constexpr std::size_t MaxEventsPerRequest = 2000;
    static constexpr std::size_t MaxRequestBytes = 1'000'000;
    static constexpr std::size_t MaxEventBytes = 32 * 1024;
    static constexpr double RetryDelaysSeconds[] = {1, 8, 32, 128, 300};

    /// Opens the outbox and starts the worker; null (with `error`) if the outbox cannot be
    /// opened. The key in `options` is the one Init would set.
    static std::unique_ptr<AmplitudeHttpClient> Create(AmplitudeHttpOptions options, std::string& error);
    /// Stops the worker (see Shutdown) without waiting for the outbox to empty.
    ~AmplitudeHttpClient() override;

    // --- the SDK, main thread ----------------------------------------------------------------
    void SetLogging(bool enabled) override;
    void Init(std::string_view apiKey) override;
    void SetUserId(std::string_view userId) override;
    void SetTrackingOptions(std::span<const TrackingOption> options) override;
    void ClearUserProperties() override;
    void SetUserProperties(const ValueMap& properties) override;
    /// Stored in the outbox before it returns; an event over 32 KB is refused with a logged
    /// error.
    void LogEvent(std::string_view eventName, const ValueMap& properties) override;
    void UploadEvents() override;
    void LogRevenue(std::string_view productId, int quantity, double price) override;

    /// Uploads what waits for at most `seconds` of real time, then stops the worker (a request
    /// in flight is cut short). Events not accepted stay in the outbox for the next run.
    void Shutdown(double seconds);

    UploadStats Stats() const;
    /// Events in the outbox, or -1 if it cannot be read.
    std::int64_t Pending() const;
    /// The upload address in use.
    const std::string& url() const { return _options.url; }
    /// Wakes the worker to look at its clock again (after a test moved it).
    void Wake();
    /// Waits up to `seconds` of real time until the worker has nothing to do before its next
    /// deadline; false if it did not get there.
    bool WaitIdle(double seconds);

private:
    explicit AmplitudeHttpClient(AmplitudeHttpOptions options);
    /// Starts the event's text with the fields every event carries.
    void BeginEvent(std::string_view eventType);
    bool AddToOutbox(std::string_view eventName);
    /// Tells the worker to look again; with _mutex held.
    void WakeLocked();
    void Run();
    /// One request and what its answer says; called by the worker without the lock held.
    void UploadBatch();
    double NextRetryDelay();
    std::int64_t EventTimeMs() const;

    AmplitudeHttpOptions _options;
    UploadClock* _clock = nullptr;
    SteadyUploadClock _steady;
    std::thread::id _callerThread;

    // Main thread only.
    std::unique_ptr<AnalyticsOutbox> _outbox;
    // Worker only.
    std::unique_ptr<AnalyticsOutbox> _workerOutbox;
    std::string _userId;
    std::string _userProperties = "{}"; // JSON object text
    std::string _event;                 // reused text of the event being stored
    std::int64_t _sessionId = -1;
    bool _newSession = true;
    bool _logging = false;

    // Shared with the worker, under _mutex.
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::int64_t _pending = 0;
    double _firstPendingAt = 0;
    bool _flushRequested = false;
    bool _resendNow = false;
    bool _stop = false;
    bool _waiting = false;
    std::uint64_t _wakeSeq = 0;
    std::uint64_t _seenSeq = 0;
    bool _finished = false;
    double _pausedUntil = 0;
    double _retryAt = 0;
    int _retryStep = 0;
    std::size_t _batchLimit = MaxEventsPerRequest;
    UploadStats _stats;
    std::uint64_t _jitterState = 0;
    std::atomic<bool> _cancel{false};
    std::thread _worker;
};

} // namespace engine::sdk
