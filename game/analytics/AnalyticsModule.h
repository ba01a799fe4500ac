#pragma once
/// The analytics module: start-up and trackers, the event pipeline with its persisted queue,
/// sessions, install-attribution data and the service adapters.
///
/// The game starts it once with AnalyticsModule::Initialize; the call returns at once and the
/// module finishes starting when the platform has delivered the advertising id. It lives on its
/// own scene object "__AnalyticsModule__", which survives scene loads; the engine drives it
/// directly: a per-frame queue drain after the frame's updates (only while the component is
/// enabled), and pause, resume and quit. Main thread only, except that the start-up task may
/// be observed from any thread.
#include "game/analytics/AnalyticsModuleSettings.h"
#include "game/analytics/AnalyticsTypes.h"
#include "game/analytics/ConversionData.h"
#include "game/analytics/SessionInterruptionToken.h"
#include "game/analytics/TaskCompletionSource.h"
#include "game/analytics/TrackEventCacheDataQueue.h"

#include "engine/core/Component.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvix::Analytics {

class AnalyticsModuleTracker;

class AnalyticsModule final : public engine::Component {
public:
    using ETrackingEndpoint = Orvix::Analytics::ETrackingEndpoint;

    static constexpr std::string_view VERSION = "2.4.9";
    static constexpr std::string_view EMPTY_IDFA_GAID = "00000000-0000-0000-0000-000000000000";
    static constexpr std::string_view STRING_NULL_VALUE = "__ANALYTICS_MODULE_NULL_VALUE";
    /// The name of the module's scene object.
    static constexpr std::string_view OBJECT_NAME = "__AnalyticsModule__";
    /// Real seconds the module waits for install-attribution data before letting events flow.
    static constexpr double CONVERSION_DATA_TIMEOUT_SECONDS = 20.0;

    // --- start-up ------------------------------------------------------------------------------
    /// Starts the module in the current world. The task ends when start-up has ended or failed
    /// (a failure is logged, never reported by the task). A call while the module is running or
    /// still starting logs an error and changes nothing.
    static Task Initialize(std::optional<std::string> customUserId = std::nullopt);
    /// True once start-up has opened the first session.
    static bool isInitialized() { return s_isInitialized; }
    /// The running (or starting) module, or null.
    static AnalyticsModule* instance() { return m_instance.Get(); }

    bool HasOpenSession() const { return m_hasOpenSession; }

    // --- events ----------------------------------------------------------------------------------
    /// Shows the event to every tracker, snapshots their user data, then sends it to its
    /// service, or queues (and stores) it while attribution data is missing or older events
    /// wait. `eventData` is copied; the caller may reuse it.
    void TrackEvent(std::string_view eventName, const ValueMap* eventData = nullptr,
                    ETrackingEndpoint endPoint = ETrackingEndpoint::AMPLITUDE);
    /// Sent at once to the product-analytics service: not queued, not shown to trackers.
    void TrackRevenue(std::string_view itemId, int quantity, float priceInUSD);
    /// Switches the per-frame drain on when attribution data is present and events wait.
    void TryTrackAllPendingEvents();

    // --- sessions ------------------------------------------------------------------------------
    void StartSession();
    void EndSession();
    void AddInterruptionToken(SessionInterruptionToken& token);
    void RemoveInterruptionToken(SessionInterruptionToken& token);
    bool IsAnyInterruptionTokenActive() const;

    // --- install attribution -------------------------------------------------------------------
    /// Conversion text from the attribution SDK (or a tracker): the first real data wins.
    void UpdateAppsFlyerConversionData(std::string_view conversionData);
    /// Asks the attribution SDK to deliver its data again, unless a request is still waiting
    /// for its answer: each answer that leaves the record empty queues two events, so asking
    /// again for each of those would double the deliveries every round.
    void RetryConversionData();
    /// The attribution SDK's answer that it has no data (the outstanding request has ended).
    void OnConversionDataFailed();

    // --- user data -------------------------------------------------------------------------------
    /// Every tracker's user data and the conversion entries, in one shared map refilled by each
    /// call (empty, with an error logged, before start-up has finished).
    static const ValueMap& GetAllUserData();
    /// The value under `key` (null if absent, logged).
    static Value GetUserData(std::string_view key);
    /// "key: value\n" per entry, for log messages.
    static std::string LogDictionary(const ValueMap& dict);

    // --- state, for the game's tools and tests -------------------------------------------------
    const AnalyticsModuleSettings* settings() const { return m_settings.get(); }
    const ConversionData& conversionData() const { return m_conversionData; }
    const TrackEventCacheDataQueue& eventsToTrack() const { return m_eventsToTrack; }
    const std::vector<AScriptableTracker<>*>& trackers() const { return m_trackers; }
    AnalyticsModuleTracker* analyticsTracker() const { return m_analyticsTracker; }
    const Task& idfaCollected() const { return m_idfaCollected.task(); }

    // --- engine notifications ------------------------------------------------------------------
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    engine::Routine InstanceInitialize(std::optional<std::string> customUserId, TaskCompletionSource done);
    /// Steps up to the advertising-id wait; false (with `error`) if start-up cannot go on.
    bool PrepareStart(std::string& error);
    void InitializeTrackers();
    void RequestIDFA();
    void CollectIDFA(std::string_view advertisingId, bool trackingEnabled, std::string_view error);
    void InternalTrackEvent(std::string_view eventName, ValueMap& userDataDict, const ValueMap& eventData,
                            ETrackingEndpoint endPoint);
    engine::Routine ConversionDataCountdown();

    static inline bool s_isInitialized = false;
    static inline engine::Ref<AnalyticsModule> m_instance;
    static ValueMap m_allUserData;
    static std::string m_stringBuilder;

    std::vector<SessionInterruptionToken*> m_interruptionTokens;
    std::unique_ptr<AnalyticsModuleSettings> m_settings;
    ConversionData m_conversionData;
    TrackEventCacheDataQueue m_eventsToTrack;
    bool m_hasOpenSession = false;
    bool m_sessionsFollowLifecycle = false; // pause and resume apply once start-up opened the first session
    bool m_conversionRequestOutstanding = false; // the attribution SDK has a start to answer
    ValueMap m_eventDataDict{1};
    ValueMap m_userDataDict{1};
    ValueMap m_pendingEventData; // the drain's unflattened maps, reused
    ValueMap m_pendingUserData;
    std::string m_message; // reused for log lines
    AnalyticsModuleTracker* m_analyticsTracker = nullptr;
    std::vector<AScriptableTracker<>*> m_trackers;
    TaskCompletionSource m_idfaCollected;
};

} // namespace Orvix::Analytics
