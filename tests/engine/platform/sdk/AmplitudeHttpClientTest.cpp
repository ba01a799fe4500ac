// Uploads of product-analytics events over HTTP, against a loopback server that scripts the
// service's answers: the answer table, when batches go, request caps, retry timing on a clock
// the test moves, delivery across a restart, and the frame thread never waiting on the network.
#include "tests/engine/platform/sdk/ScriptedAnalyticsServer.h"

#include "engine/core/Log.h"
#include "engine/platform/sdk/AmplitudeHttpClient.h"
#include "engine/platform/sdk/AnalyticsOutbox.h"
#include "engine/platform/sdk/Secrets.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <limits>
#include <set>

using namespace engine::sdk;
using testing_sdk::ScriptedAnalyticsServer;
using testing_sdk::ScriptedAnswer;

namespace {

// Each test builds an Uploads fixture, which joins a real AmplitudeHttpClient to an outbox file, a
// loopback server and a fake clock. A test usually scripts the answers, logs events, then calls
// RunUntil, which takes turns between letting the worker go idle and jumping the clock to the
// deadline it waits for, so minutes of back-off cost little real time. Results are read from the
// requests the server recorded and from the client's Stats and Pending. Scripts and hooks must be
// set before the events that trigger a request, because the worker sends on its own thread.
constexpr const char* ApiKey = "amp-key-0123456789abcdef";

/// Moves only when the test says; remembers the deadline the worker waits for.
class FakeUploadClock final : public UploadClock {
public:
    double Now() const override { return _now.load(); }
    void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, double deadline) override {
        // A deadline already reached returns at once and is not recorded, so the worker goes on
        // with work that is due instead of sleeping.
        if (deadline <= Now()) return;
        _deadline = deadline;
        // The wait has no timeout: moving the clock wakes nobody, so RunUntil must call Wake after
        // each Set. As after any condition-variable wait, the caller has to check its condition
        // again.
        wake.wait(lock);
    }
    void Set(double t) { _now = t; }
    double deadline() const { return _deadline.load(); }

private:
    std::atomic<double> _now{1000};
    // Infinity holds until the first timed wait. It lies past every finite bound, so RunUntil then
    // stops without moving the clock.
    std::atomic<double> _deadline{std::numeric_limits<double>::infinity()};
};

struct Uploads {
    explicit Uploads(std::uint32_t seed = 7, std::string outboxPath = {}, int timeoutMs = 2000)
        : path(outboxPath.empty() ? dir.path + "/prefs.sqlite3" : std::move(outboxPath)) {
        server.Start();
        client = Connect(seed, timeoutMs);
    }
    // Opens a client on the fixture's outbox, server and clock; a second call plays a later run of
    // the program. A failed Create is reported with its error, but null is still returned to the
    // caller.
    std::unique_ptr<AmplitudeHttpClient> Connect(std::uint32_t seed, int timeoutMs = 2000) {
        AmplitudeHttpOptions o;
        o.url = server.Url();
        o.apiKey = ApiKey;
        o.outboxPath = path;
        o.deviceId = "device-1234";
        o.seed = seed;
        o.clock = &clock;
        o.requestTimeout = std::chrono::milliseconds(timeoutMs);
        std::string error;
        auto c = AmplitudeHttpClient::Create(std::move(o), error);
        EXPECT_TRUE(c) << error;
        return c;
    }
    // The numbering in `next` goes on over calls and clients, so each event of a fixture has its
    // own seq. Padding adds that many bytes to bring an event near or over the size limit.
    void Log(int n, std::size_t padding = 0) {
        for (int i = 0; i < n; ++i) {
            ValueMap p;
            (void)p.TryAdd("seq", std::int32_t{next++});
            if (padding) (void)p.TryAdd("pad", std::string(padding, 'x'));
            client->LogEvent("e", p);
        }
    }
    /// Lets the worker run, jumping the clock to each deadline it waits for, until `done` or
    /// until its next deadline lies past `until` seconds from now.
    bool RunUntil(const std::function<bool()>& done, double untilSeconds) {
        const double until = clock.Now() + untilSeconds;
        // The guard ends a run in which deadlines keep falling due but `done` never becomes true.
        for (int guard = 0; guard < 100000; ++guard) {
            if (!client->WaitIdle(10)) return false;
            if (done()) return true;
            const double d = clock.deadline();
            // With a bound of 0 the clock cannot move forward, so success then proves that the
            // work needed no waiting.
            if (!(d <= until)) return done();
            clock.Set(d);
            client->Wake();
        }
        return false;
    }
    // Refused and resent requests count too: a batch of 4 that is retried once shows as 4, 4.
    std::vector<int> Sizes() const {
        std::vector<int> sizes;
        for (const auto& r : server.Requests())
            sizes.push_back(static_cast<int>(r.events.size()));
        return sizes;
    }
    // Times are those of the fake clock, and n requests give n - 1 gaps: arrivals at 1000 and 1030
    // give {30}.
    std::vector<double> Gaps() const {
        std::vector<double> gaps;
        const auto requests = server.Requests();
        for (std::size_t i = 1; i < requests.size(); ++i)
            gaps.push_back(requests[i].at - requests[i - 1].at);
        return gaps;
    }

    // The order of these members matters. `path` is built from `dir`, the server's lambda reads
    // `clock`, and `client` comes after them all so that it is destroyed first, while the server,
    // clock and directory still exist.
    testsupport::TempDir dir;
    std::string path;
    FakeUploadClock clock;
    ScriptedAnalyticsServer server{[this] { return clock.Now(); }};
    std::unique_ptr<AmplitudeHttpClient> client;
    int next = 0;
};

ScriptedAnswer Answer(int status, std::string body = "{}", int delayMs = 0) {
    return ScriptedAnswer{status, std::move(body), delayMs};
}

} // namespace

TEST(AmplitudeHttpClient, EachAnswerOfTheServiceIsHandledAsTheTableSays) {
    struct Case {
        const char* name;
        std::vector<ScriptedAnswer> script;
        std::vector<int> sizes; // events per request, in order
        double gapMin, gapMax;  // between the first and second request
        UploadStats stats;      // delivered, invalid, too large, rejected
        std::int64_t pending;
        int timeoutMs = 2000;
    };
    // The numbers are positions in the batch: events 1 and 3 of the four are dropped, which leaves
    // 2 to resend.
    const std::string invalid =
        R"({"code":400,"error":"Invalid field values on some events","events_with_invalid_fields":{"time":[1]},)"
        R"("events_with_missing_fields":{"event_type":[3]}})";
    const std::string badKey = R"({"code":400,"error":"Invalid API key: amp-key-0123456789abcdef"})";
    // Requests beyond the script get a 200, so an empty script means plain success. After one 413
    // the batch of 4 becomes 2 and the rest also goes in twos: 4, 2, 2. With 413 throughout it
    // shrinks 4, 2, 1; that lone event is dropped and the other three follow singly, which takes
    // six answers. In the timeout row the server delays 600 ms of real time against a client limit
    // of 150 ms, while the retry gap is measured on the fake clock.
    const Case cases[] = {
        {"200 deletes the batch", {}, {4}, 0, 0, {4, 0, 0, 0}, 0},
        {"400 drops the named events and resends the rest at once", {Answer(400, invalid)}, {4, 2}, 0, 0,
         {2, 2, 0, 0}, 0},
        {"400 naming none drops the batch", {Answer(400, R"({"code":400,"error":"bad"})")}, {4}, 0, 0,
         {0, 0, 0, 4}, 0},
        {"400 refusing the key stops uploads", {Answer(400, badKey)}, {4}, 0, 0, {0, 0, 0, 0}, 4},
        {"413 halves the batch", {Answer(413)}, {4, 2, 2}, 0, 0, {4, 0, 0, 0}, 0},
        {"413 alone drops the event", std::vector<ScriptedAnswer>(6, Answer(413)), {4, 2, 1, 1, 1, 1}, 0, 0,
         {0, 0, 4, 0}, 0},
        {"429 pauses for 30 s", {Answer(429)}, {4, 4}, 30, 30, {4, 0, 0, 0}, 0},
        {"408 retries after about a second", {Answer(408)}, {4, 4}, 0.5, 1.5, {4, 0, 0, 0}, 0},
        {"500 retries after about a second", {Answer(500)}, {4, 4}, 0.5, 1.5, {4, 0, 0, 0}, 0},
        {"503 retries after about a second", {Answer(503)}, {4, 4}, 0.5, 1.5, {4, 0, 0, 0}, 0},
        {"a timeout retries after about a second", {Answer(200, "{}", 600)}, {4, 4}, 0.5, 1.5, {4, 0, 0, 0}, 0,
         150},
        {"another 4xx drops the batch", {Answer(404)}, {4}, 0, 0, {0, 0, 0, 4}, 0},
        {"a 3xx is retried, not dropped", {Answer(302)}, {4, 4}, 0.5, 1.5, {4, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        Uploads u(7, {}, c.timeoutMs);
        u.server.Script(c.script);
        u.Log(4);
        u.client->UploadEvents();
        // The result is not checked because the refused key leaves 4 events pending, so `done`
        // cannot become true in that case.
        u.RunUntil([&] { return u.client->Pending() == 0; }, 400);
        EXPECT_EQ(u.Sizes(), c.sizes) << c.name;
        const auto gaps = u.Gaps();
        if (c.sizes.size() > 1 && !gaps.empty()) {
            EXPECT_GE(gaps[0], c.gapMin) << c.name;
            EXPECT_LE(gaps[0], c.gapMax) << c.name;
        }
        const UploadStats s = u.client->Stats();
        EXPECT_EQ(s.delivered, c.stats.delivered) << c.name;
        EXPECT_EQ(s.droppedInvalid, c.stats.droppedInvalid) << c.name;
        EXPECT_EQ(s.droppedTooLarge, c.stats.droppedTooLarge) << c.name;
        EXPECT_EQ(s.droppedRejected, c.stats.droppedRejected) << c.name;
        EXPECT_EQ(u.client->Pending(), c.pending) << c.name;
        // The scripted refusal repeats the full key in its body, so this also covers logging of
        // the service's own error text.
        EXPECT_FALSE(log.Contains(ApiKey)) << "the key is logged masked only: " << c.name;
        for (const auto& r : u.server.Requests())
            EXPECT_EQ(r.apiKey, ApiKey) << c.name;
        if (c.pending > 0) { // the refused key: one error, and nothing more is sent
            EXPECT_TRUE(s.keyRefused) << c.name;
            EXPECT_EQ(log.Count("the service refused the API key " + MaskSecret(ApiKey)), 1u) << c.name;
            // These 40 events pass the batch size of 30, and an upload is asked for too, so only
            // the earlier refusal can hold them back while 400 s go by.
            u.Log(40);
            u.client->UploadEvents();
            u.RunUntil([] { return false; }, 400);
            EXPECT_EQ(u.server.RequestCount(), 1u) << c.name;
            EXPECT_EQ(log.Count("refused the API key"), 1u) << c.name;
        }
    }
}

TEST(AmplitudeHttpClient, RetriesBackOffOneEightThirtyTwoOneTwentyEightThenThreeHundredSeconds) {
    auto run = [](std::uint32_t seed) {
        Uploads u(seed);
        u.server.Script(std::vector<ScriptedAnswer>(6, Answer(503)));
        u.Log(1);
        u.client->UploadEvents();
        // Even with the largest jitter the six delays add up to 1.5 * 769 = 1153.5 s, which fits
        // in the 2000 s allowed.
        EXPECT_TRUE(u.RunUntil([&] { return u.client->Stats().delivered == 1; }, 2000));
        // After a success the next failure starts again from the first delay.
        u.server.Script({Answer(503)});
        u.Log(1);
        u.client->UploadEvents();
        EXPECT_TRUE(u.RunUntil([&] { return u.client->Stats().delivered == 2; }, 2000));
        return u.Gaps();
    };
    const std::vector<double> gaps = run(7);
    // Six failures and a success make 7 requests, then one failure and a success make 9, hence 8
    // gaps. gaps[0] to gaps[5] are the retries, gaps[6] lies between the two batches, and gaps[7]
    // is the retry after the reset.
    ASSERT_EQ(gaps.size(), 8u);
    const double base[] = {1, 8, 32, 128, 300, 300};
    bool jittered = false;
    for (int i = 0; i < 6; ++i) {
        EXPECT_GE(gaps[i], base[i] * 0.5) << "retry " << i;
        EXPECT_LE(gaps[i], base[i] * 1.5) << "retry " << i;
        jittered |= std::abs(gaps[i] - base[i]) > base[i] * 0.01;
    }
    EXPECT_TRUE(jittered) << "the delays carry their ±50 %";
    EXPECT_GE(gaps[7], 0.5) << "reset by the success";
    EXPECT_LE(gaps[7], 1.5) << "reset by the success";
    // Exact equality works because both runs start their fake clock at 1000 and the gaps hold no
    // real time.
    EXPECT_EQ(run(7), gaps) << "the jitter comes from the seed";
}

TEST(AmplitudeHttpClient, BatchesGoAtThirtyEventsAfterThirtySecondsOrWhenAsked) {
    Uploads u;
    u.Log(29);
    // The 30 s deadline lies past this bound of 29 s, so the clock is not moved up to it.
    u.RunUntil([] { return false; }, 29);
    EXPECT_EQ(u.server.RequestCount(), 0u) << "29 events wait up to 30 s";
    u.Log(1);
    ASSERT_TRUE(u.RunUntil([&] { return u.server.RequestCount() == 1; }, 0));
    EXPECT_EQ(u.Sizes(), std::vector<int>{30});

    u.Log(5);
    // The clock stands still while events are logged, so this is also the time at which the five
    // were logged.
    const double start = u.clock.Now();
    ASSERT_TRUE(u.RunUntil([&] { return u.server.RequestCount() == 2; }, 60));
    EXPECT_DOUBLE_EQ(u.server.Requests()[1].at - start, 30) << "the period";

    u.Log(3);
    u.client->UploadEvents();
    ASSERT_TRUE(u.RunUntil([&] { return u.server.RequestCount() == 3; }, 0)) << "asked: at once";
    EXPECT_EQ(u.Sizes(), (std::vector<int>{30, 5, 3}));
    // 30 + 5 + 3 events, counted by distinct insert id.
    EXPECT_EQ(u.server.Accepted().size(), 38u);
}

TEST(AmplitudeHttpClient, RequestsStayUnderTwoThousandEventsAndOneMegabyte) {
    // This directory is separate from the fixture's own because the outbox has to be filled before
    // Uploads creates its client. Declared first, it also outlives that client.
    testsupport::TempDir dir;
    const std::string path = dir.path + "/prefs.sqlite3";
    {
        // An earlier run's outbox: 2,500 small events, then 60 just under the event limit.
        std::string error;
        auto outbox = AnalyticsOutbox::Open(path, error);
        ASSERT_TRUE(outbox) << error;
        outbox->SetIdPrefix("device-1234");
        for (int i = 0; i < 2560; ++i) {
            // 30 * 1024 = 30720 bytes of padding leave room for the other fields under the limit
            // of 32768.
            const std::string pad(i < 2500 ? 0 : 30 * 1024, 'x');
            ASSERT_TRUE(outbox->Add(R"({"event_type":"e","device_id":"device-1234","time":1,"event_properties":{"pad":")" +
                                        pad + R"("}})",
                                    error))
                << error;
        }
    }
    Uploads u(7, path);
    ASSERT_TRUE(u.RunUntil([&] { return u.client->Pending() == 0; }, 0));
    const auto sizes = u.Sizes();
    // After the first 2000 events 560 remain, and 60 of them hold 1,843,200 bytes of padding. That
    // cannot fit in one request below 1,000,000 bytes, so at least two more must follow.
    ASSERT_GE(sizes.size(), 3u);
    EXPECT_EQ(sizes[0], 2000) << "the count cap";
    EXPECT_LT(sizes[1], 560) << "the size cap";
    for (const auto& r : u.server.Requests()) {
        EXPECT_LE(r.events.size(), 2000u);
        EXPECT_LT(r.bytes, 1'000'000u);
    }
    EXPECT_EQ(u.server.Accepted().size(), 2560u);

    // Over 32 KB: refused at the outbox, logged, never sent.
    engine::LogCapture log;
    // 33 * 1024 = 33792 bytes, over the limit by the padding alone.
    u.Log(1, 33 * 1024);
    EXPECT_EQ(u.client->Pending(), 0);
    EXPECT_EQ(u.client->Stats().refusedOversize, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "over the limit of 32768"));
}

TEST(AmplitudeHttpClient, EventsCarryTheFieldsOfTheHttpApi) {
    Uploads u;
    u.client->SetUserId("player-9");
    ValueMap user;
    (void)user.TryAdd("session", std::int32_t{3});
    (void)user.TryAdd("media_source", std::string("ads"));
    u.client->SetUserProperties(user);
    ValueMap props;
    (void)props.TryAdd("level", std::int32_t{4});
    (void)props.TryAdd("won", true);
    (void)props.TryAdd("nothing", Value{});
    u.client->LogEvent("game_level_completed", props);
    u.client->LogRevenue("coins_100", 2, 0.99);
    u.client->UploadEvents();
    ASSERT_TRUE(u.RunUntil([&] { return u.client->Pending() == 0; }, 0));
    const auto events = u.server.Delivered();
    ASSERT_EQ(events.size(), 2u);
    const auto& e = events[0];
    EXPECT_EQ(e["event_type"], "game_level_completed");
    EXPECT_EQ(e["user_id"], "player-9");
    EXPECT_EQ(e["device_id"], "device-1234");
    EXPECT_TRUE(e["time"].is_number_integer());
    // A time in seconds would be near 1.7 billion and fail this bound.
    EXPECT_GT(e["time"].get<std::int64_t>(), 1'600'000'000'000) << "milliseconds";
    EXPECT_EQ(e["session_id"], e["time"]) << "the session began with this event";
    // An empty Value is sent as a JSON null; its key is not left out.
    EXPECT_EQ(e["event_properties"], nlohmann::json::parse(R"({"level":4,"won":true,"nothing":null})"));
    EXPECT_EQ(e["user_properties"], nlohmann::json::parse(R"({"session":3,"media_source":"ads"})"));
    EXPECT_TRUE(e["insert_id"].is_string());
    EXPECT_NE(e["insert_id"], events[1]["insert_id"]);
    EXPECT_EQ(events[1]["event_type"], "revenue_amount");
    // 2 * 0.99. Doubling a binary floating-point number is exact, so plain equality is enough.
    EXPECT_EQ(events[1]["revenue"], 1.98);
    EXPECT_EQ(events[1]["session_id"], e["session_id"]);
}

TEST(AmplitudeHttpClient, EventsLeftByOneRunAreDeliveredByTheNextWithTheirInsertIds) {
    Uploads u;
    u.server.Script({Answer(503)});
    u.Log(10);
    u.client->UploadEvents();
    // The bound of 0 keeps the clock still, so the retry, at least half a second away, cannot
    // start before the shutdown.
    ASSERT_TRUE(u.RunUntil([&] { return u.server.RequestCount() == 1; }, 0));
    const auto firstIds = u.server.Requests()[0].insertIds;
    u.client->Shutdown(0); // the run ends before the retry
    ASSERT_EQ(std::set<std::string>(firstIds.begin(), firstIds.end()).size(), 10u);

    // The next run sends them at start, unasked: its first request is held until the count
    // is read, or the worker could deliver them before the test looks.
    std::promise<void> counted;
    std::shared_future<void> countedDone = counted.get_future().share();
    u.server.OnRequest([&](int index, const testing_sdk::SeenRequest&, ScriptedAnswer&) {
        // The server goes on numbering across clients: request 0 was the refused one, so 1 is the
        // first of the next run. The limit of 10 s keeps a failing test from hanging.
        if (index == 1) countedDone.wait_for(std::chrono::seconds(10));
    });
    // Connect creates the new client before the assignment destroys the old one, so it is the
    // Shutdown above that ends the first run.
    u.client = u.Connect(8); // the next run, on the same outbox
    EXPECT_EQ(u.client->Pending(), 10);
    counted.set_value();
    ASSERT_TRUE(u.RunUntil([&] { return u.client->Pending() == 0; }, 0)) << "sent at start, unasked";
    // The same ids in the same order let the service recognise events it may already have stored.
    EXPECT_EQ(u.server.Requests()[1].insertIds, firstIds);
    EXPECT_EQ(u.server.Accepted().size(), 10u);
    // New events never reuse an insert id, also in a later run.
    u.Log(3);
    u.client->UploadEvents();
    ASSERT_TRUE(u.RunUntil([&] { return u.client->Pending() == 0; }, 0));
    // Accepted is keyed by insert id, so a reused id would fold into an old entry and give fewer
    // than 10 + 3.
    EXPECT_EQ(u.server.Accepted().size(), 13u);
}

// The worker, not the caller, talks to the network: the server holds its first request until
// the caller has logged and asked for uploads, which it could not if it waited for the answer.
TEST(AmplitudeHttpClient, TheCallingThreadNeverWaitsForTheNetwork) {
    Uploads u;
    std::promise<void> callerDone;
    std::shared_future<void> done = callerDone.get_future().share();
    std::atomic<bool> heldTooLong{false};
    u.server.OnRequest([&](int index, const testing_sdk::SeenRequest&, ScriptedAnswer&) {
        // Holds the first answer until the caller has finished its calls, and records when that
        // took more than 10 s.
        if (index == 0 && done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) heldTooLong = true;
    });
    u.Log(30); // the 30th starts a request
    u.client->UploadEvents();
    u.Log(30);
    u.client->UploadEvents();
    callerDone.set_value();
    ASSERT_TRUE(u.RunUntil([&] { return u.client->Pending() == 0; }, 0));
    EXPECT_FALSE(heldTooLong) << "the caller waited for the request";
    EXPECT_EQ(u.server.Accepted().size(), 60u);
    const UploadStats s = u.client->Stats();
    EXPECT_GE(s.requests, 1);
    EXPECT_EQ(s.requestsOnCallerThread, 0);
}

TEST(AmplitudeHttpClient, ShutdownAtQuitUploadsWhatWaitsWithinItsBound) {
    Uploads u;
    u.Log(5);
    u.client->UploadEvents(); // as the module does when its session ends
    // No RunUntil is needed: the upload was already asked for, and the worker sends it while the
    // fake clock stands still.
    u.client->Shutdown(5);
    EXPECT_EQ(u.server.Accepted().size(), 5u);

    // A service that does not answer does not hold the quit beyond the bound.
    Uploads slow(7, {}, 30'000);
    slow.server.Script({Answer(200, "{}", 1000)});
    slow.Log(5);
    slow.client->UploadEvents();
    // Real time is measured here, since the fake clock would show no delay at all.
    const auto start = std::chrono::steady_clock::now();
    slow.client->Shutdown(0.2);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(slow.client->Pending(), 5) << "kept for the next run";
}
