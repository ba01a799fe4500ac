/*
 * Sends events to Firebase Analytics, holding them back until the SDK's dependency check has
 * answered. Initialize resets the shared static state and starts the check; while it is pending,
 * TrackEvent converts events and queues them. A good answer sends the queue in arrival order, and
 * later events then go straight to the SDK.
 */
#include "game/analytics/FirebaseAdapter.h"

#include "game/analytics/AnalyticsDebug.h"
#include "game/analytics/AnalyticsModule.h"
#include "game/analytics/AnalyticsModuleSettings.h"

#include "engine/core/Log.h"
#include "engine/platform/Locale.h"
#include "engine/platform/sdk/Sdks.h"

namespace Orvix::Analytics {

void FirebaseAdapter::Initialize(const AnalyticsModuleSettings& settings) {
    // Raised even when Firebase is disabled, so an answer still on its way from an earlier call no
    // longer matches and cannot release events.
    ++m_generation;
    eventsToTrack.clear();
    m_hasDependenciesOk.reset();
    m_isEnabled = settings.isFirebaseEnabled();
    if (!m_isEnabled) {
        AnalyticsDebug::Log("Skipping Firebase Initialization");
        return;
    }
    AnalyticsDebug::Log("Initialize Firebase");
    const unsigned generation = m_generation;
    engine::sdk::Sdks::Firebase().CheckAndFixDependenciesAsync(
        [generation](int status, std::string_view statusName) {
            OnDependencyStatus(status, statusName, generation);
        });
}

void FirebaseAdapter::OnDependencyStatus(int status, std::string_view statusName, unsigned generation) {
    if (generation != m_generation) return;
    if (status != 0) {
        engine::Log::Error("Could not resolve all Firebase dependencies: " + std::string(statusName));
        m_hasDependenciesOk = false;
        return;
    }
    AnalyticsDebug::Log("Firebase dependencies OK");
    m_hasDependenciesOk = true;
    std::vector<FirebaseEventCache> held;
    // Emptying the member first lets the loop walk a local list. The replay picks the span
    // overload, which hands the already converted parameters to the SDK without the enabled and
    // pending checks.
    held.swap(eventsToTrack);
    for (const auto& e : held)
        TrackEvent(e.eventName, e.parameters);
}

void FirebaseAdapter::TrackEvent(std::string_view eventName, const ValueMap* eventData) {
    if (!m_isEnabled) {
        AnalyticsDebug::LogWarning("Trying to log events to Firebase, but Firebase is disabled! :: Event: " +
                                   std::string(eventName));
        return;
    }
    // Tests whether an answer exists, not whether it was good; the value itself is read further
    // down, where false drops the event.
    if (!m_hasDependenciesOk) {
        const auto parameters = ConvertEventData_Firebase(eventData);
        // The span points into m_parameters, which the next conversion overwrites, so a held event
        // needs its own copy.
        eventsToTrack.push_back({std::string(eventName), {parameters.begin(), parameters.end()}});
        return;
    }
    if (*m_hasDependenciesOk) TrackEvent(eventName, ConvertEventData_Firebase(eventData));
}

void FirebaseAdapter::TrackEvent(std::string_view eventName,
                                 std::span<const engine::sdk::FirebaseParameter> parameters) {
    engine::sdk::Sdks::Firebase().LogEvent(eventName, parameters);
}

std::span<const engine::sdk::FirebaseParameter>
FirebaseAdapter::ConvertEventData_Firebase(const ValueMap* eventData) {
    m_parameterCount = 0;
    if (!eventData || eventData->empty()) return {};
    const engine::Locale& locale = engine::Locale::Current();
    for (const auto& entry : *eventData) {
        // The buffer grows but does not shrink: five entries followed by two leave five slots, and
        // the returned span covers the first two.
        if (m_parameterCount == m_parameters.size()) m_parameters.emplace_back();
        engine::sdk::FirebaseParameter& p = m_parameters[m_parameterCount++];
        p.name.assign(entry.key);
        for (char& c : p.name)
            if (c == ' ') c = '_';
        if (engine::sdk::IsNull(entry.value)) {
            p.isNumber = false;
            p.text.assign(AnalyticsModule::STRING_NULL_VALUE);
            continue;
        }
        m_text.clear();
        engine::sdk::AppendText(m_text, entry.value, locale);
        double number = 0;
        // The text decides the type, so a string value "42" is sent as a number while "level 3"
        // stays text. Formatting and parsing share one locale so that they agree on the number
        // format.
        if (locale.TryParseDouble(m_text, number)) {
            p.isNumber = true;
            p.number = number;
            p.text.clear();
        } else {
            p.isNumber = false;
            p.text.assign(m_text);
        }
    }
    return {m_parameters.data(), m_parameterCount};
}

} // namespace Orvix::Analytics
