#pragma once
/// Firebase Analytics: typed parameters with sanitised names; events are held until the
/// dependency check has decided.
#include "game/analytics/AnalyticsTypes.h"

#include "engine/platform/sdk/FirebaseSdk.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Orvix::Analytics {

class AnalyticsModuleSettings;

/// One event held while the dependency check is pending.
struct FirebaseEventCache {
    std::string eventName;
    std::vector<engine::sdk::FirebaseParameter> parameters;
};

class FirebaseAdapter {
public:
    FirebaseAdapter() = delete;
    /// Enables the adapter per the settings and starts the dependency check (forgetting what an
    /// earlier initialisation held).
    static void Initialize(const AnalyticsModuleSettings& settings);
    static void TrackEvent(std::string_view eventName, const ValueMap* eventData);
    static void TrackEvent(std::string_view eventName,
                           std::span<const engine::sdk::FirebaseParameter> parameters);
    /// One parameter an entry, names with "_" for " ", numbers where the text reads as one. The
    /// parameters live in reused storage until the next call.
    static std::span<const engine::sdk::FirebaseParameter>
    ConvertEventData_Firebase(const ValueMap* eventData);

    static bool isEnabled() { return m_isEnabled; }
    /// Empty while the check has not decided.
    static std::optional<bool> hasDependenciesOk() { return m_hasDependenciesOk; }
    static const std::vector<FirebaseEventCache>& heldEvents() { return eventsToTrack; }

private:
    static void OnDependencyStatus(int status, std::string_view statusName, unsigned generation);

    static inline std::vector<FirebaseEventCache> eventsToTrack;
    static inline std::vector<engine::sdk::FirebaseParameter> m_parameters; // [0, m_parameterCount) live
    static inline std::size_t m_parameterCount = 0;
    static inline std::string m_text;
    static inline bool m_isEnabled = false;
    static inline std::optional<bool> m_hasDependenciesOk;
    static inline unsigned m_generation = 0; // an answer to an earlier initialisation is ignored
};

} // namespace Orvix::Analytics
