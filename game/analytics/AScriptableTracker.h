#pragma once
/// Trackers: configuration assets through which one part of the product talks to the module.
///
/// `AScriptableTracker<>` is the interface the module sees; `AScriptableTracker<T>` adds the
/// tracker's user-data record of type T. A tracker sees every event before it is sent, may add
/// to it, and holds back its own events while no session is open. Trackers are made by the
/// settings (TrackerRegistry) and shared with whoever was wired to them; main thread only.
#include "game/analytics/AUserData.h"
#include "game/analytics/AnalyticsTypes.h"
#include "game/analytics/SessionInterruptionToken.h"
#include "game/analytics/UserDataLoader.h"

#include "engine/core/Handle.h"

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvix::Analytics {

class AnalyticsModule;

template <class T = void> class AScriptableTracker;

/// The interface every tracker offers the module.
template <> class AScriptableTracker<void> {
public:
    explicit AScriptableTracker(std::string name) : m_name(std::move(name)) {}
    virtual ~AScriptableTracker() = default;
    AScriptableTracker(const AScriptableTracker&) = delete;
    AScriptableTracker& operator=(const AScriptableTracker&) = delete;

    /// The asset's name.
    const std::string& name() const { return m_name; }

    /// Lower runs first; 0 unless overridden.
    virtual int executionOrder() const { return 0; }
    virtual AUserData& GetUserData() = 0;
    /// Records the module and registers the tracker's interruption token.
    virtual void InternalInitialize(AnalyticsModule& analyticsModule) = 0;
    /// Called once after the first session has opened.
    virtual void Initialize() = 0;
    virtual void OnBeforeTrackEvent(std::string_view eventName) {}
    /// May add entries to `eventData` or point it at another map (one the tracker owns).
    virtual void PopulateExtraEventData(std::string_view eventName, ValueMap*& eventData) {}
    /// On pause before the session ends; on resume after the new session has opened.
    virtual void OnApplicationPause(bool paused) {}

    /// Sends the event through the module, or holds it while no session is open; held events go
    /// out right behind the next event this tracker tracks with a session open.
    void TrackEvent(std::string_view eventName, const ValueMap* eventData = nullptr,
                    ETrackingEndpoint endPoint = ETrackingEndpoint::AMPLITUDE);
    void TrackRevenue(std::string_view itemId, int quantity, float priceInUSD);
    void ForceUpdateAppsFlyerConversionData(std::string_view conversionData);

    /// Events held while no session was open.
    std::size_t heldEventCount() const { return m_eventsBeforeSession.size(); }
    SessionInterruptionToken& token() { return interruptionToken; }

protected:
    void RegisterWithModule(AnalyticsModule& analyticsModule);
    AnalyticsModule* module() const;

    SessionInterruptionToken interruptionToken{false};
    /// Scratch map in which a tracker builds the data of its next event.
    ValueMap eventData{4};

private:
    struct EventCache {
        std::string eventName;
        std::optional<ValueMap> eventData; // a copy of the caller's map, or none for null
        ETrackingEndpoint endPoint;
    };

    std::string m_name;
    engine::Ref<engine::Object> m_analyticsModule;
    std::vector<EventCache> m_eventsBeforeSession;
};

/// A tracker with a user-data record of type T, loaded from the store on first use.
template <class T> class AScriptableTracker : public AScriptableTracker<void> {
    static_assert(std::derived_from<T, AUserData> && std::default_initializable<T>);

public:
    using AScriptableTracker<void>::AScriptableTracker;

    /// The store key of the tracker's user data.
    virtual std::string_view playerPrefsKey() const = 0;

    AUserData& GetUserData() override { return userData(); }
    void InternalInitialize(AnalyticsModule& analyticsModule) override {
        RegisterWithModule(analyticsModule);
    }

    /// The record, loaded (or created and stored) on first use.
    T& userData() {
        if (!m_userData) m_userData.emplace(UserDataLoader::Load<T>(playerPrefsKey()));
        return *m_userData;
    }
    /// Replaces the record in memory.
    void SetUserData(T value) { m_userData = std::move(value); }

private:
    std::optional<T> m_userData;
};

} // namespace Orvix::Analytics
