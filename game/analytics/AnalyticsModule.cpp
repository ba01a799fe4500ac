/*
 * Starts the analytics services, opens and closes sessions with the application's life, and routes
 * events to Amplitude, AppsFlyer or Firebase. TrackEvent gathers event and user data from the
 * trackers, then either sends the event or, while install attribution is missing or older events
 * wait, puts it in a stored queue. The component's enabled flag is the switch of that queue's
 * drain: TryTrackAllPendingEvents turns it on, and LateUpdate sends one event a frame and turns it
 * off when the queue is empty. Start-up must finish before sessions follow pause and resume.
 */
#include "game/analytics/AnalyticsModule.h"

#include "game/analytics/AmplitudeAdapter.h"
#include "game/analytics/AnalyticsDebug.h"
#include "game/analytics/AnalyticsEvents.h"
#include "game/analytics/AnalyticsModuleTracker.h"
#include "game/analytics/AppsFlyerAdapter.h"
#include "game/analytics/FacebookAdapter.h"
#include "game/analytics/FirebaseAdapter.h"
#include "game/analytics/UserDataLoader.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Locale.h"
#include "engine/platform/sdk/Sdks.h"

#include <algorithm>

namespace Orvix::Analytics {

// Shared by all callers of GetAllUserData, which returns a reference to it: the next call replaces
// what an earlier caller still holds.
ValueMap AnalyticsModule::m_allUserData;
std::string AnalyticsModule::m_stringBuilder;

namespace {
void AppendEndpointName(std::string& out, ETrackingEndpoint endPoint) {
    switch (endPoint) {
    case ETrackingEndpoint::AMPLITUDE:
    case ETrackingEndpoint::APPSFLYER:
    case ETrackingEndpoint::FIREBASE:
        out += EndpointName(endPoint); // short enough to need no allocation
        return;
    }
    engine::Locale::Current().AppendInt(out, static_cast<std::int32_t>(endPoint));
}

// Empty text counts as blank too.
bool IsBlank(std::string_view text) {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
    return true;
}
} // namespace

// =============================================================================================
// Start-up

Task AnalyticsModule::Initialize(std::optional<std::string> customUserId) {
    // Two tasks are used: inner carries the real outcome, outer is what the caller gets. Outer
    // completes after success, failure and refusal alike, so a caller can wait for it without
    // handling errors; those end up in the log.
    TaskCompletionSource inner;
    if (s_isInitialized) {
        AnalyticsDebug::LogError("Analytics Module was already initialized!");
        inner.SetCompleted();
    } else if (m_instance) {
        // Still waiting for the advertising id: a second module would start twice.
        AnalyticsDebug::LogError("Analytics Module is already starting!");
        inner.SetCompleted();
    } else if (engine::World* world = engine::World::CurrentOrNull(); !world) {
        inner.SetException("Analytics Module cannot start: there is no world to create its object in");
    } else {
        engine::GameObject& object = world->CreateObject(std::string(OBJECT_NAME));
        AnalyticsModule& module = object.AddComponent<AnalyticsModule>();
        // Set before the coroutine starts, so a second call during the wait for the advertising id
        // finds the module and is refused.
        m_instance = &module;
        module.StartCoroutine(module.InstanceInitialize(std::move(customUserId), inner));
    }
    // The continuation only logs, so it may run on whichever thread ends the task.
    TaskCompletionSource outer;
    inner.task().ContinueWith([outer](const Task& task) mutable {
        if (task.IsFaulted())
            AnalyticsDebug::LogException(task.Error());
        else if (task.IsCanceled())
            AnalyticsDebug::LogWarning("Initialization Canceled!");
        outer.SetCompleted();
    });
    return outer.task();
}

engine::Routine AnalyticsModule::InstanceInitialize(std::optional<std::string> customUserId,
                                                    TaskCompletionSource done) {
    std::string error;
    if (!PrepareStart(error)) {
        done.SetException(error);
        co_return;
    }
    RequestIDFA();
    // CollectIDFA completes this task, whether it is called during RequestIDFA or frames later.
    // The services and the first session start only after that.
    co_await engine::WaitUntil{[this] { return m_idfaCollected.task().IsCompleted(); }};

    AmplitudeAdapter::Initialize(*m_settings, customUserId);
    m_conversionRequestOutstanding = true; // the adapter's start asks for the data
    AppsFlyerAdapter::Initialize(*m_settings, *this, *m_analyticsTracker);
    FirebaseAdapter::Initialize(*m_settings);
    FacebookAdapter::Initialize(*m_settings);
    // The order of the next steps matters. The first session opens here, and until the lifecycle
    // flag is set pause and resume are ignored. s_isInitialized comes before the trackers'
    // Initialize, so they can already call GetAllUserData, which otherwise logs an error and
    // returns an empty map.
    StartSession();
    m_sessionsFollowLifecycle = true;
    s_isInitialized = true;
    for (AScriptableTracker<>* tracker : m_trackers)
        tracker->Initialize();
    StartCoroutine(ConversionDataCountdown());
    // A queue stored by an earlier run behind attribution data that is already present would
    // otherwise never drain (nothing else switches the drain on once data has been received).
    TryTrackAllPendingEvents();
    done.SetCompleted();
}

bool AnalyticsModule::PrepareStart(std::string& error) {
    world().DontDestroyOnLoad(gameObject());
    // Keeps LateUpdate from draining the queue until TryTrackAllPendingEvents finds both
    // attribution data and waiting events.
    SetEnabled(false);
    AnalyticsModuleSettings::LoadOutcome outcome{};
    m_settings = AnalyticsModuleSettings::Load(&outcome);
    if (!m_settings) {
        const std::string path = "\"" + std::string(AnalyticsModuleSettings::SETTINGS_RESOURCE_PATH) + "\"";
        error = outcome == AnalyticsModuleSettings::LoadOutcome::Unreadable
                    ? "Analytics Module cannot start: the settings at " + path + " could not be read"
                    : "Analytics Module cannot start: no settings at " + path;
        return false;
    }
    m_eventsToTrack = TrackEventCacheDataQueue::Load();
    m_conversionData = UserDataLoader::Load<ConversionData>(ConversionData::PLAYER_PREFS_KEY);
    AnalyticsDebug::Log("Pending events? " + std::to_string(m_eventsToTrack.Count()) +
                        "\nhas Conversion Data? " +
                        std::string(BoolText(m_conversionData.HasReceivedData())) +
                        "\nis Conversion Data empty? " + std::string(BoolText(m_conversionData.IsEmpty())));
    InitializeTrackers();
    if (!m_analyticsTracker) {
        error = "Analytics Module cannot start: the settings' trackers hold no AnalyticsModuleTracker";
        return false;
    }
    return true;
}

void AnalyticsModule::InitializeTrackers() {
    AnalyticsDebug::Log("Initializing Trackers");
    m_trackers.clear();
    for (const auto& tracker : m_settings->trackers)
        m_trackers.push_back(tracker.get());
    m_analyticsTracker = nullptr;
    // Runs before the sort: with several trackers of this type, the first in the settings' order
    // is taken, whatever its executionOrder.
    for (AScriptableTracker<>* tracker : m_trackers)
        if (auto* own = dynamic_cast<AnalyticsModuleTracker*>(tracker)) {
            m_analyticsTracker = own;
            break;
        }
    // Stable, so trackers with equal order keep their order in the settings: 0, -5, 0 becomes -5
    // followed by the two zeros as they were listed. This order also decides whose value wins when
    // two trackers add the same user property.
    std::stable_sort(m_trackers.begin(), m_trackers.end(),
                     [](AScriptableTracker<>* a, AScriptableTracker<>* b) {
                         return a->executionOrder() < b->executionOrder();
                     });
    for (AScriptableTracker<>* tracker : m_trackers)
        tracker->InternalInitialize(*this);
}

void AnalyticsModule::RequestIDFA() {
    AnalyticsDebug::Log("Requesting IDFA");
    // The answer may come after the module is gone; the callback then finds no module and does
    // nothing.
    engine::Ref<AnalyticsModule> self = this;
    const bool requested = engine::sdk::Sdks::AdvertisingId().RequestAdvertisingIdentifierAsync(
        [self](std::string_view advertisingId, bool trackingEnabled, std::string_view error) {
            if (AnalyticsModule* module = self.Get())
                module->CollectIDFA(advertisingId, trackingEnabled, error);
        });
    // Start-up waits for CollectIDFA, so a refused request has to report an absent id here, or the
    // wait would not end.
    if (!requested) CollectIDFA("", false, "");
}

void AnalyticsModule::CollectIDFA(std::string_view advertisingId, bool trackingEnabled,
                                  std::string_view error) {
    if (!error.empty()) AnalyticsDebug::LogError("Error while getting IDFA | GAID:\n" + std::string(error));
    // The id is used only if it is not blank, tracking is allowed and no error came with it. A
    // valid id with trackingEnabled = false is therefore replaced by EMPTY_IDFA_GAID.
    const std::string_view idToUse =
        !IsBlank(advertisingId) && trackingEnabled && error.empty() ? advertisingId : EMPTY_IDFA_GAID;
    AnalyticsDebug::Log("CollectIDFA :: idfa: " + std::string(idToUse) +
                        " | advertisingId: " + std::string(advertisingId) +
                        " | trackingEnabled: " + std::string(BoolText(trackingEnabled)));
    if (m_analyticsTracker) m_analyticsTracker->SetIDFA_GAID(idToUse);
    // Last, so the id is already with the tracker when start-up goes on.
    m_idfaCollected.SetCompleted();
}

// =============================================================================================
// User data

const ValueMap& AnalyticsModule::GetAllUserData() {
    // Cleared before the check, so a call made too early gets an empty map and not the data of a
    // former call.
    m_allUserData.Clear();
    AnalyticsModule* module = instance();
    if (!s_isInitialized || !module) {
        engine::Log::Error("Analytics Module needs to be initialized!");
        return m_allUserData;
    }
    for (AScriptableTracker<>* tracker : module->m_trackers)
        tracker->GetUserData().Populate(m_allUserData);
    module->m_conversionData.Populate(m_allUserData);
    return m_allUserData;
}

Value AnalyticsModule::GetUserData(std::string_view key) {
    const ValueMap& all = GetAllUserData();
    // Returned as a copy, which outlives the next refill of the shared map; a missing key gives an
    // empty Value.
    if (const Value* value = all.Find(key)) return *value;
    AnalyticsDebug::Log("Not found value for key: " + std::string(key));
    return Value{};
}

namespace {
void AppendDictionary(std::string& out, const ValueMap& dict) {
    for (const auto& entry : dict) {
        out += entry.key;
        out += ": ";
        engine::sdk::AppendText(out, entry.value);
        out += '\n';
    }
}
} // namespace

std::string AnalyticsModule::LogDictionary(const ValueMap& dict) {
    m_stringBuilder.clear();
    AppendDictionary(m_stringBuilder, dict);
    return m_stringBuilder;
}

// =============================================================================================
// Events

void AnalyticsModule::TrackEvent(std::string_view eventName, const ValueMap* eventData,
                                 ETrackingEndpoint endPoint) {
    m_message.clear();
    m_message += "TrackEvent [";
    AppendEndpointName(m_message, endPoint);
    m_message += "]: ";
    m_message += eventName;
    m_message += " :: HasReceivedConversionData? ";
    m_message += BoolText(m_conversionData.HasReceivedData());
    m_message += " :: HasEmptyConversionData? ";
    m_message += BoolText(m_conversionData.IsEmpty());
    AnalyticsDebug::Log(m_message);

    // The caller's entries are copied into a map of the module's own, so trackers can add to it
    // without touching the caller's map.
    m_eventDataDict.Clear();
    if (eventData)
        for (const auto& entry : *eventData)
            (void)m_eventDataDict.TryAdd(entry.key, entry.value);
    m_userDataDict.Clear();

    // A tracker may point this at another map. The trackers after it then see that map, and
    // whichever is current after the loop goes out with the event.
    ValueMap* eventMap = &m_eventDataDict;
    for (AScriptableTracker<>* tracker : m_trackers) {
        tracker->OnBeforeTrackEvent(eventName);
        tracker->PopulateExtraEventData(eventName, eventMap);
        if (!eventMap) eventMap = &m_eventDataDict; // a tracker that drops the map leaves it empty
        tracker->GetUserData().Populate(m_userDataDict);
    }

    // Events also queue behind older ones when attribution data is present, which keeps their
    // order: with three waiting, a new event becomes the fourth and does not overtake them. The
    // queue is saved at once, because the next run loads it in PrepareStart.
    if (m_conversionData.IsEmpty() || m_eventsToTrack.Count() > 0) {
        m_eventsToTrack.Enqueue(eventName, eventMap, &m_userDataDict, endPoint);
        m_eventsToTrack.Save();
        // The module's own arrival event follows an answer of the SDK: asking again for it
        // would make every empty answer produce the next request.
        if (!m_conversionData.HasReceivedData() && eventName != AnalyticsEvents::INSTALL_PARAMETERS_RECEIVED)
            RetryConversionData();
        return;
    }
    InternalTrackEvent(eventName, m_userDataDict, *eventMap, endPoint);
}

void AnalyticsModule::InternalTrackEvent(std::string_view eventName, ValueMap& userDataDict,
                                         const ValueMap& eventData, ETrackingEndpoint endPoint) {
    m_message.clear();
    m_message += "InternalTrackEvent [";
    AppendEndpointName(m_message, endPoint);
    m_message += "]: ";
    m_message += eventName;
    m_message += "\nEventData:\n";
    AppendDictionary(m_message, eventData);
    AnalyticsDebug::Log(m_message);
    // An endpoint outside the enumerators is logged above but sent nowhere.
    switch (endPoint) {
    case ETrackingEndpoint::AMPLITUDE:
        // Attribution is added at sending time and not when the event is queued, so an event that
        // waited for the data still carries it. Of the three services, only Amplitude is given
        // user data here.
        m_conversionData.Populate(userDataDict);
        AmplitudeAdapter::TrackEvent(eventName, eventData, userDataDict);
        break;
    case ETrackingEndpoint::APPSFLYER:
        AppsFlyerAdapter::TrackEvent(eventName, &eventData);
        break;
    case ETrackingEndpoint::FIREBASE:
        FirebaseAdapter::TrackEvent(eventName, &eventData);
        break;
    }
}

void AnalyticsModule::TryTrackAllPendingEvents() {
    AnalyticsDebug::Log("TryTrackAllPendingEvents :: Conversion data empty? " +
                        std::string(BoolText(m_conversionData.IsEmpty())) + " :: Has pending event? " +
                        std::string(BoolText(m_eventsToTrack.Count() > 0)));
    if (!m_conversionData.IsEmpty() && m_eventsToTrack.Count() > 0) SetEnabled(true);
}

// Sends at most one queued event a frame, so a long queue does not go out in a single frame. Three
// waiting events take three frames, and the third of them switches the component off.
void AnalyticsModule::LateUpdate() {
    if (!m_conversionData.IsEmpty() && m_eventsToTrack.Count() > 0) {
        TrackEventCacheData& record = m_eventsToTrack.Dequeue();
        m_message.clear();
        m_message += "Track Pending Event: ";
        m_message += record.eventName;
        m_message += " :: Remaining: ";
        engine::Locale::Current().AppendInt(m_message, static_cast<std::int64_t>(m_eventsToTrack.Count()));
        AnalyticsDebug::Log(m_message);
        record.GetUserData(m_pendingUserData);
        record.GetEventData(m_pendingEventData);
        InternalTrackEvent(record.eventName, m_pendingUserData, m_pendingEventData, record.endPoint);
        // Saved after sending: if the application dies in between, the stored queue still holds
        // the event and it is sent again, not lost.
        m_eventsToTrack.Save();
    }
    if (m_eventsToTrack.Count() == 0) SetEnabled(false);
}

// Revenue goes straight to Amplitude: it passes no tracker hooks and does not wait in the queue
// for attribution data.
void AnalyticsModule::TrackRevenue(std::string_view itemId, int quantity, float priceInUSD) {
    std::string message = "TrackRevenue [" + std::string(itemId) +
                          "]:\nQuantity: " + std::to_string(quantity) + "\nPrice in USD: ";
    engine::Locale::Current().AppendFloat(message, priceInUSD);
    AnalyticsDebug::Log(message);
    AmplitudeAdapter::TrackRevenue(itemId, quantity, priceInUSD);
}

// =============================================================================================
// Sessions

void AnalyticsModule::AddInterruptionToken(SessionInterruptionToken& token) {
    // Only the address is kept, so a token must outlive its entry here. A token added twice needs
    // two removals, since RemoveInterruptionToken erases one entry a call and ignores unknown
    // tokens.
    m_interruptionTokens.push_back(&token);
}

void AnalyticsModule::RemoveInterruptionToken(SessionInterruptionToken& token) {
    auto it = std::find(m_interruptionTokens.begin(), m_interruptionTokens.end(), &token);
    if (it != m_interruptionTokens.end()) m_interruptionTokens.erase(it);
}

bool AnalyticsModule::IsAnyInterruptionTokenActive() const {
    for (const SessionInterruptionToken* token : m_interruptionTokens)
        if (token->isActive) return true;
    return false;
}

void AnalyticsModule::StartSession() {
    if (m_hasOpenSession) {
        AnalyticsDebug::LogWarning("Trying to start a session with another session open");
        return;
    }
    // Set before the tracker is told, because a tracker holds back its events while no session is
    // open.
    m_hasOpenSession = true;
    const bool interrupted = IsAnyInterruptionTokenActive();
    AnalyticsDebug::Log("Start Session: hasInterruptionToken = " + std::string(BoolText(interrupted)));
    m_analyticsTracker->OnSessionStart(interrupted);
}

void AnalyticsModule::EndSession() {
    if (!m_hasOpenSession) {
        AnalyticsDebug::LogWarning("Trying to end a session with no session open");
        return;
    }
    const bool interrupted = IsAnyInterruptionTokenActive();
    AnalyticsDebug::Log("End Session: hasInterruptionToken = " + std::string(BoolText(interrupted)));
    m_analyticsTracker->OnSessionEnded(interrupted);
    // Cleared only after OnSessionEnded, so events tracked in it still belong to the open session.
    // The upload comes last to take them along.
    m_hasOpenSession = false;
    AmplitudeAdapter::UploadEvents();
}

void AnalyticsModule::OnApplicationPause(bool paused) {
    AnalyticsDebug::Log("OnApplicationPause? " + std::string(BoolText(paused)));
    // Before start-up has opened the first session the services are not ready: start-up opens it.
    if (!m_sessionsFollowLifecycle) return;
    // Trackers are called while the session is open in both directions: before EndSession on
    // pause, after StartSession on resume. A repeated pause or resume matches neither branch and
    // changes nothing.
    if (paused && m_hasOpenSession) {
        for (AScriptableTracker<>* tracker : m_trackers)
            tracker->OnApplicationPause(true);
        EndSession();
    } else if (!paused && !m_hasOpenSession) {
        StartSession();
        for (AScriptableTracker<>* tracker : m_trackers)
            tracker->OnApplicationPause(false);
    }
}

void AnalyticsModule::OnApplicationQuit() {
    AnalyticsDebug::Log("OnApplicationQuit :: m_hasOpenSession = " + std::string(BoolText(m_hasOpenSession)));
    // A pause may already have ended the session; the test avoids a second end and its warning.
    if (m_hasOpenSession) EndSession();
}

void AnalyticsModule::OnDestroy() {
    // Only the registered module resets the shared state; destroying another component of this
    // type leaves it alone. After the reset, Initialize can start a new module.
    if (m_instance.Get() == this) {
        m_instance.Reset();
        s_isInitialized = false;
    }
}

// =============================================================================================
// Install attribution

void AnalyticsModule::UpdateAppsFlyerConversionData(std::string_view conversionData) {
    AnalyticsDebug::Log("UpdateAppsFlyerConversionData: " + AnalyticsDebug::Excerpt(conversionData) +
                        " :: Has Conversion Data? " +
                        std::string(BoolText(m_conversionData.HasReceivedData())));
    // Any answer ends the outstanding request, even one that is ignored below because data was
    // received before.
    m_conversionRequestOutstanding = false;
    if (m_conversionData.HasReceivedData()) return;
    m_conversionData.SetConversionData(conversionData);
    // The data is saved before the tracker hears of it, and the drain is switched on last, so
    // queued events go out with the new attribution.
    m_conversionData.Save();
    if (m_analyticsTracker) m_analyticsTracker->OnConversionDataReceived();
    TryTrackAllPendingEvents();
}

void AnalyticsModule::RetryConversionData() {
    if (m_conversionRequestOutstanding) return;
    // Set before the SDK is called, so that an answer arriving during the call can clear it. While
    // it is set, further queued events start no new request.
    m_conversionRequestOutstanding = true;
    AnalyticsDebug::Log("RetryConversionData :: calling AppsFlyer.startSDK() again");
    AppsFlyerAdapter::RestartSdk();
}

void AnalyticsModule::OnConversionDataFailed() {
    // No retry from here: the next event that has to be queued asks again.
    m_conversionRequestOutstanding = false;
}

engine::Routine AnalyticsModule::ConversionDataCountdown() {
    // Real time, so the limit does not depend on frame rate or time scale.
    const double startingTime = engine::Time::realtimeSinceStartupAsDouble();
    if (!m_conversionData.IsEmpty()) co_return;
    co_await engine::NextFrame{};
    for (;;) {
        if (engine::Time::realtimeSinceStartupAsDouble() - startingTime >= CONVERSION_DATA_TIMEOUT_SECONDS) {
            AnalyticsDebug::LogWarning("ConversionData Timed out!");
            m_conversionData.DoTimeout();
            TryTrackAllPendingEvents();
        }
        // Looks at the data again each frame and ends once it is no longer empty, whether through
        // an answer or through DoTimeout. DoTimeout has to make IsEmpty false, or the warning
        // would repeat every frame.
        if (!m_conversionData.IsEmpty()) co_return;
        co_await engine::NextFrame{};
    }
}

} // namespace Orvix::Analytics
