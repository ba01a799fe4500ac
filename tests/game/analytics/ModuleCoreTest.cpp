// Start-up: its order of effects, the advertising id, failures, tracker order, the user-data
// view, the settings and the start-up task.
#include "AnalyticsTestSupport.h"
#include "tests/support/Paths.h"

#include "game/analytics/AnalyticsDebug.h"
#include "game/analytics/NoUserDataScriptableTracker.h"
#include "game/analytics/TrackerRegistry.h"

#include <thread>

using namespace analytics_test;

namespace {

// Finds the first captured line holding `text`. The result is signed so that "not found" is -1,
// below every real index, and a line logged several times counts by its first appearance.
std::ptrdiff_t IndexOf(engine::LogCapture& log, std::string_view text) {
    const auto lines = log.Lines();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].message.find(text) != std::string::npos) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

/// A tracker that records what the module asks of it, with a chosen order.
class OrderedTracker final : public NoUserDataScriptableTracker {
public:
    OrderedTracker(std::string name, int order)
        : NoUserDataScriptableTracker(std::move(name)), _order(order) {}
    int executionOrder() const override { return _order; }
    // Records the module's state at the moment of the call. The flag stays false if this never
    // runs, or runs before the module is initialised and has a session.
    void Initialize() override { initialized = AnalyticsModule::isInitialized() && module_open(); }
    bool initialized = false;

private:
    // Dereferences instance() without a check, so Initialize asks isInitialized() first and the &&
    // keeps this from running too early.
    bool module_open() const { return AnalyticsModule::instance()->HasOpenSession(); }
    int _order;
};

/// A tracker whose user data clashes with the module's own key "session".
class ClashingUserData final : public EmptyUserData {
public:
    // Uses a text no session number can equal, so the merged map shows which tracker's value was
    // kept: "1" for the module, "clash" for this one.
    void Populate(ValueMap& map) override { AddProperty(map, "session", std::string("clash")); }
};
class ClashingTracker final : public AScriptableTracker<ClashingUserData> {
public:
    using AScriptableTracker<ClashingUserData>::AScriptableTracker;
    std::string_view playerPrefsKey() const override { return "CLASH"; }
    void Initialize() override {}
};

// Joins the text as it is: `trackers` is a comma-separated run of JSON objects without the
// enclosing brackets. `{"type":"X"}` becomes `{"amplitudeApiKey":"k","trackers":[{"type":"X"}]}`.
std::string TrackerSettings(std::string_view trackers) {
    return R"({"amplitudeApiKey":"k","trackers":[)" + std::string(trackers) + "]}";
}

} // namespace

TEST_F(AnalyticsTest, StartUpReturnsAtOnceAndFinishesInOrderOnceTheAdvertisingIdArrives) {
    GameRun run(dataDir());
    // Calls Initialize directly and leaves the advertising id unanswered, so the state halfway
    // through start-up can be inspected.
    Task task = AnalyticsModule::Initialize();
    ASSERT_NE(AnalyticsModule::instance(), nullptr);
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_FALSE(AnalyticsModule::isInitialized());
    EXPECT_EQ(run.harness->world().Find("__AnalyticsModule__"), &run.module().gameObject());
    EXPECT_FALSE(run.module().enabled()) << "the drain is off until it has work";
    run.Step(5);
    EXPECT_FALSE(task.IsCompleted()) << "no time limit on the advertising-id wait";
    // Amplitude is initialised only after the id is known, so it must not have received a single
    // call during the wait.
    EXPECT_TRUE(run.sdks.amplitude.calls.empty());

    run.sdks.advertisingId.Answer("38400000-8cf0-11bd-b23e-10b96e40000d", true, "");
    run.Step(2);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_TRUE(AnalyticsModule::isInitialized());
    EXPECT_TRUE(run.module().HasOpenSession());

    auto& log = run.log();
    // Each entry is a part of a logged line, and other lines may lie between two entries. Only the
    // relative order of first appearances is checked.
    const std::vector<std::string_view> order{
        "Pending events? 0\nhas Conversion Data? False\nis Conversion Data empty? True",
        "Initializing Trackers",
        "Initializing Tracker: AnalyticsModuleTracker",
        "Initializing Tracker: GameAnalyticsTracker",
        "Requesting IDFA",
        "CollectIDFA :: idfa: 38400000-8cf0-11bd-b23e-10b96e40000d | advertisingId: "
        "38400000-8cf0-11bd-b23e-10b96e40000d | trackingEnabled: True",
        "Initialize Amplitude",
        "Initialize AppsFlyer",
        "Initialize Firebase",
        "Initialize Facebook",
        "Start Session: hasInterruptionToken = False",
        "TrackEvent [AMPLITUDE]: Initializing my awesome game tracker!",
        "TryTrackAllPendingEvents",
    };
    std::ptrdiff_t previous = -1;
    for (std::string_view line : order) {
        const std::ptrdiff_t at = IndexOf(log, line);
        EXPECT_GT(at, previous) << line;
        previous = at;
    }
    EXPECT_TRUE(log.Contains(std::string(AnalyticsDebug::PREFIX) + "Requesting IDFA"));
    EXPECT_EQ(run.module().analyticsTracker()->userData().idfa_gaid, "38400000-8cf0-11bd-b23e-10b96e40000d");
    EXPECT_EQ(run.harness->world().Find("AppsFlyerTrackerCallbacks")->transform().parent(),
              &run.module().transform());
    // The keys are handed to the SDKs as they are; never logged.
    EXPECT_EQ(run.sdks.amplitude.calls[1], "init amp-key-0123456789abcdef");
    EXPECT_FALSE(log.Contains("amp-key-0123456789abcdef"));
    EXPECT_FALSE(log.Contains("AbCdEfGhIjKlMnOpQrStUv"));
}

// Row one meets every condition. Rows two to four each break one: tracking disabled, an id of
// blanks only, an error beside a good id. The last row is a device on which the id cannot be
// requested at all. Every row must still end in an initialised module.
TEST_F(AnalyticsTest, TheAdvertisingIdIsUsedOnlyWhenPresentAllowedAndWithoutError) {
    struct Case {
        const char* id;
        bool enabled;
        const char* error;
        bool canRequest;
        const char* expected;
    };
    const Case cases[] = {
        {"38400000-8cf0-11bd-b23e-10b96e40000d", true, "", true, "38400000-8cf0-11bd-b23e-10b96e40000d"},
        {"38400000-8cf0-11bd-b23e-10b96e40000d", false, "", true, "00000000-0000-0000-0000-000000000000"},
        {"   ", true, "", true, "00000000-0000-0000-0000-000000000000"},
        {"38400000-8cf0-11bd-b23e-10b96e40000d", true, "service unavailable", true,
         "00000000-0000-0000-0000-000000000000"},
        {"", false, "", false, "00000000-0000-0000-0000-000000000000"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Each case runs in its own subfolder ("/0", "/1" and so on), so an id stored by one case
        // cannot be read by the next.
        GameRun run(dataDir() + "/" + std::to_string(i++));
        run.sdks.advertisingId.canRequest = c.canRequest;
        (void)AnalyticsModule::Initialize();
        run.sdks.advertisingId.Answer(c.id, c.enabled, c.error);
        run.Step(3);
        ASSERT_TRUE(AnalyticsModule::isInitialized()) << c.id;
        EXPECT_EQ(engine::sdk::ToText(AnalyticsModule::GetUserData("idfa_gaid")), c.expected) << c.id;
        // `*c.error` is the first character, so the right side is true only for a non-empty error
        // text. A disabled or blank id falls back without being logged as an error.
        EXPECT_EQ(run.log().Contains(engine::LogLevel::Error, "Error while getting IDFA | GAID:\n"),
                  *c.error != 0);
    }
}

TEST_F(AnalyticsTest, ASecondStartChangesNothing) {
    GameRun run(dataDir());
    (void)AnalyticsModule::Initialize();
    AnalyticsModule* first = AnalyticsModule::instance();
    // The refused call gets an already completed task even though the first start is still
    // waiting. A completed task therefore does not mean the module is ready; isInitialized() tells
    // that.
    EXPECT_TRUE(AnalyticsModule::Initialize().IsCompleted()) << "refused while still starting";
    run.sdks.advertisingId.Answer("", false, "");
    run.Step(3);
    ASSERT_TRUE(AnalyticsModule::isInitialized());
    Task again = AnalyticsModule::Initialize();
    EXPECT_TRUE(again.IsCompletedSuccessfully());
    EXPECT_TRUE(run.log().Contains(engine::LogLevel::Error, "Analytics Module was already initialized!"));
    EXPECT_EQ(AnalyticsModule::instance(), first);
    // Comparing instance() alone would miss a second module object created beside the first, so
    // the components in the world are counted as well.
    std::vector<AnalyticsModule*> modules;
    run.harness->world().FindObjectsOfType(modules, true);
    EXPECT_EQ(modules.size(), 1u);
}

// Each failure has its own block, so its GameRun is gone before the next one begins. The checks
// follow Initialize without a frame step, because these failures happen inside the call.
TEST_F(AnalyticsTest, StartUpFailuresAreLoggedAndLeaveTheModuleUninitialised) {
    {
        GameRun run(dataDir() + "/no-module-tracker",
                    TrackerSettings(R"({"type":"GameAnalyticsTracker","name":"GameAnalyticsTracker"})"));
        Task task = AnalyticsModule::Initialize();
        // Callers cannot learn of the failure from the task. Only the log and isInitialized() show
        // it.
        EXPECT_TRUE(task.IsCompletedSuccessfully()) << "the task never reports the failure itself";
        EXPECT_TRUE(run.log().Contains(engine::LogLevel::Exception, "no AnalyticsModuleTracker"));
        EXPECT_FALSE(AnalyticsModule::isInitialized());
        EXPECT_NE(run.harness->world().Find("__AnalyticsModule__"), nullptr) << "the object stays";
    }
    {
        GameRun run(dataDir() + "/no-settings");
        // The GameRun constructor puts the settings file in place, so it can only be removed
        // between construction and Initialize.
        std::filesystem::remove(std::filesystem::path(dataDir()) /
                                "no-settings/content/Analytics/Settings.json");
        (void)AnalyticsModule::Initialize();
        EXPECT_TRUE(run.log().Contains(engine::LogLevel::Exception, "no settings at \"Analytics/Settings\""));
        EXPECT_FALSE(AnalyticsModule::isInitialized());
    }
    {
        GameRun run(dataDir() + "/unknown-type", TrackerSettings(R"({"type":"NoSuchTracker"})"));
        (void)AnalyticsModule::Initialize();
        EXPECT_TRUE(run.log().Contains(engine::LogLevel::Error, "unknown tracker type \"NoSuchTracker\""));
        EXPECT_FALSE(AnalyticsModule::isInitialized());
    }
}

// The settings hold the keys: a file that is not JSON is reported by name, line and column,
// never with the bytes around the fault.
TEST_F(AnalyticsTest, MalformedSettingsAreReportedByPlaceWithoutTheirText) {
    struct Case {
        const char* text;
        const char* where;
    };
    // Columns count from 1. In case one the second key's closing quote is column 63. In case two
    // the unclosed string starts at column 22 and runs into the line's end at column 48. In case
    // three the bare value begins right after the colon, at column 19.
    const Case cases[] = {
        {"{\"amplitudeApiKey\":\"amp-key-0123456789abcdef\" \"appsflyerApiKey\":\"x\"}", "line 1, column 63"}, // the end of the token that broke it
        {"{\n  \"appleAppId\": \"1\",\n  \"amplitudeApiKey\": \"amp-key-0123456789abcdef,\n}", "line 3, column 48"},
        {"{\n\"amplitudeApiKey\":amp-key-0123456789abcdef}", "line 2, column 19"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string folder = dataDir() + "/case" + std::to_string(n++);
        GameRun run(folder, c.text);
        (void)AnalyticsModule::Initialize();
        // The message must name the exact file, so the path is rebuilt here from the run's folder.
        const std::string file = (std::filesystem::path(folder) / "content/Analytics/Settings.json").string();
        EXPECT_TRUE(run.log().Contains(engine::LogLevel::Error, "The analytics settings file \"" + file +
                                                                   "\" could not be read: malformed JSON at " +
                                                                   c.where))
            << c.text;
        // A second line follows from start-up itself. It names only the resource path, without the
        // place of the fault.
        EXPECT_TRUE(run.log().Contains(engine::LogLevel::Exception,
                                       "the settings at \"Analytics/Settings\" could not be read"))
            << c.text;
        // "no settings" is the wording for an absent file; a malformed one must not be mistaken
        // for it.
        EXPECT_FALSE(run.log().Contains("no settings")) << "the file is there: " << c.text;
        // An excerpt cut around the fault could hold just one part of the key, so its tail and its
        // start are searched for separately.
        EXPECT_FALSE(run.log().Contains("0123456789abcdef")) << "the key leaked: " << c.text;
        EXPECT_FALSE(run.log().Contains("amp-key")) << "the key leaked: " << c.text;
        EXPECT_FALSE(AnalyticsModule::isInitialized());
    }
}

TEST_F(AnalyticsTest, TrackersRunByExecutionOrderAndAreInitialisedAfterTheFirstSession) {
    std::vector<std::shared_ptr<OrderedTracker>> made;
    TrackerRegistry::Register(
        "OrderedTracker", [&made](std::string name, std::string_view entry, std::string&) {
            // Tells the two entries apart by the quoted name in their raw JSON. -1001 sorts ahead
            // of the module's tracker and 5 behind it.
            const int order = entry.find("\"early\"") != std::string_view::npos ? -1001 : 5;
            auto t = std::make_shared<OrderedTracker>(std::move(name), order);
            made.push_back(t);
            return std::shared_ptr<AScriptableTracker<>>(t);
        });
    // The entries are listed in the reverse of the expected order, so keeping the file's order
    // would fail.
    GameRun run(dataDir(),
                TrackerSettings(R"({"type":"OrderedTracker","name":"late"},)"
                                R"({"type":"AnalyticsModuleTracker","name":"AnalyticsModuleTracker"},)"
                                R"({"type":"OrderedTracker","name":"early"})"));
    run.Start();
    ASSERT_TRUE(AnalyticsModule::isInitialized());
    std::vector<std::string> names;
    for (auto* t : run.module().trackers())
        names.push_back(t->name());
    EXPECT_EQ(names, (std::vector<std::string>{"early", "AnalyticsModuleTracker", "late"}));
    // Must be an ASSERT: the next line indexes both elements.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_TRUE(made[0]->initialized && made[1]->initialized);
}

TEST_F(AnalyticsTest, UserDataViewNeedsStartUpAndKeepsTheFirstOfClashingKeys) {
    TrackerRegistry::Register<ClashingTracker>("ClashingTracker");
    GameRun run(dataDir(),
                TrackerSettings(R"({"type":"AnalyticsModuleTracker","name":"AnalyticsModuleTracker"},)"
                                R"({"type":"ClashingTracker","name":"clash"})"));
    // Before start-up a lookup yields a null value and logs, rather than failing.
    EXPECT_TRUE(engine::sdk::IsNull(AnalyticsModule::GetUserData("uuid")));
    EXPECT_TRUE(run.log().Contains(engine::LogLevel::Error, "Analytics Module needs to be initialized!"));
    // This error is logged without the usual prefix, unlike the module's ordinary lines.
    EXPECT_FALSE(run.log().Contains(std::string(AnalyticsDebug::PREFIX) + "Analytics Module needs"));
    EXPECT_TRUE(run.log().Contains("Not found value for key: uuid"));

    run.Start();
    run.DeliverConversion(R"({"media_source":"ads","agency":null})");
    const ValueMap& all = AnalyticsModule::GetAllUserData();
    EXPECT_EQ(&all, &AnalyticsModule::GetAllUserData()) << "one shared map";
    EXPECT_EQ(all[0].key, "app");
    EXPECT_EQ(TextOf(all, "session"), "1") << "the module's tracker runs first and keeps its key";
    EXPECT_TRUE(run.log().Contains(engine::LogLevel::Error, "User data key added twice"));
    EXPECT_EQ(TextOf(all, "media_source"), "ads");
    // GetUserData gives null both for a missing key and for a key stored with null. Find tells
    // them apart: a null entry still has an address.
    ASSERT_NE(all.Find("agency"), nullptr);
    EXPECT_TRUE(engine::sdk::IsNull(*all.Find("agency")));
    EXPECT_TRUE(engine::sdk::IsNull(AnalyticsModule::GetUserData("missing")));

    // A clash never costs an event: it is queued and later sent.
    run.module().TrackEvent("still sent");
    run.Step(20);
    // back() is used because start-up queues an event of its own ahead of this one.
    EXPECT_EQ(run.sdks.amplitude.events.back().name, "still sent");
}

TEST(AnalyticsModuleSettingsTest, ValidationReportsEachMissingValueInOrder) {
    AnalyticsModuleSettings settings;
    settings.appsflyerApiKey = "AbCdEfGhIjKlMnOpQrStUv"; // supplied by the product's configuration
    // IsValid points this at a list the test does not own. Each call reports afresh: the Facebook
    // error is gone from the second result.
    const std::vector<std::string>* errors = nullptr;
    EXPECT_FALSE(settings.IsValid(errors));
    EXPECT_EQ(*errors, (std::vector<std::string>{"Invalid Amplitude key.", "Invalid Apple App Id.",
                                                 "Invalid Facebook App Id."}));
    // A disabled service needs no id, and a key made of blanks counts as missing.
    settings.enableFacebook = false;
    settings.appsflyerApiKey = " ";
    EXPECT_FALSE(settings.IsValid(errors));
    EXPECT_EQ(*errors, (std::vector<std::string>{"Invalid Amplitude key.", "Invalid Appsflyer key.",
                                                 "Invalid Apple App Id."}));
    settings.amplitudeApiKey = "a";
    settings.appsflyerApiKey = "b";
    settings.appleAppId = "c";
    // One-character values pass, so only presence is checked, not format. The Facebook id is still
    // unset, which is allowed while Facebook is off.
    EXPECT_TRUE(settings.IsValid(errors));
    EXPECT_TRUE(errors->empty());
}

TEST(AnalyticsModuleSettingsTest, TheShippedSettingsLoadWithTheModuleAndGameTrackers) {
    // Tracker types are looked up by name while the settings load, so registration has to come
    // first.
    GameAnalyticsTracker::Register();
    const std::string saved = engine::Resources::Root();
    engine::Resources::SetRoot(std::string(testsupport::SourceDir()) + "/content");
    auto settings = AnalyticsModuleSettings::Load();
    // The resource root is shared by the whole process. It is restored before the first ASSERT,
    // which would otherwise leave the test early with the wrong root.
    engine::Resources::SetRoot(saved);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->FindTracker<AnalyticsModuleTracker>());
    EXPECT_TRUE(settings->FindTracker<GameAnalyticsTracker>());
    EXPECT_TRUE(settings->isFirebaseEnabled());
}

TEST(LogDictionaryTest, OneLinePerEntryWithNullAsNothing) {
    ValueMap map;
    (void)map.TryAdd("a", std::int32_t{1});
    (void)map.TryAdd("b", Value{});
    (void)map.TryAdd("c", false);
    // A null value leaves the space after the colon, booleans are capitalised, and the last entry
    // also ends in a newline.
    EXPECT_EQ(AnalyticsModule::LogDictionary(map), "a: 1\nb: \nc: False\n");
}

TEST(TaskCompletionSourceTest, CompletesOnceAndRunsContinuationsAcrossThreads) {
    // Repeated so that completion falls sometimes before, sometimes between and sometimes after
    // the three registrations.
    for (int round = 0; round < 50; ++round) {
        TaskCompletionSource source;
        // Atomic because a continuation may run on the worker or on this thread, depending on
        // which side comes first.
        std::atomic<int> ran{0};
        std::thread completer([&] {
            EXPECT_TRUE(source.TrySetCompleted());
            AnalyticsDebug::Log("completed on a worker thread"); // the log is shared with the main thread
        });
        for (int i = 0; i < 3; ++i)
            source.task().ContinueWith([&](const Task& t) {
                if (t.Result()) ++ran;
            });
        AnalyticsDebug::Log("main thread logs meanwhile");
        completer.join();
        // After the join all three must have run: those registered before completion, and those
        // added to a task already complete.
        EXPECT_EQ(ran.load(), 3);
        // The first outcome stands: a later exception is refused and the task stays successful.
        EXPECT_FALSE(source.TrySetException("late"));
        EXPECT_TRUE(source.task().IsCompletedSuccessfully());
    }
    TaskCompletionSource failed;
    failed.SetException(std::vector<std::string>{"one", "two"});
    EXPECT_TRUE(failed.task().IsFaulted());
    EXPECT_EQ(failed.task().Error(), "one\ntwo");
    TaskCompletionSource canceled;
    canceled.SetCanceled();
    EXPECT_TRUE(canceled.task().IsCanceled());
}

namespace {

TEST(AnalyticsDebugExcerpt, OutsideTextIsLoggedEscapedAndCut) {
    using Orvix::Analytics::AnalyticsDebug;
    // A terminal escape, markup and a newline from an SDK's payload reach the log as plain bytes.
    EXPECT_EQ(AnalyticsDebug::Excerpt("{\"a\":\"\x1b[2J<color=#FF0000>x\n\"}"),
              "{\"a\":\"\\x1B[2J\\x3Ccolor=#FF0000>x\\x0A\"}");
    // 10 << 20 is 10 × 1,048,576 = 10,485,760 bytes, the total the shortened text must state.
    const std::string huge(10 << 20, 'q');
    const std::string cut = AnalyticsDebug::Excerpt(huge, 16);
    // The limit applies to the excerpt alone. The note about the full size comes on top, so the
    // result is longer than 16 characters.
    EXPECT_EQ(cut, std::string(16, 'q') + "... (10485760 bytes in all)");
}

} // namespace
