/*
 * Sends the game's start event and level results, and teaches the registry to build this tracker
 * from a settings entry. The factory runs later, when an entry of this type is read, and reports a
 * bad entry through its error text and a null result.
 */
#include "game/analytics/game/GameAnalyticsTracker.h"

#include "game/analytics/TrackerRegistry.h"

#include <nlohmann/json.hpp>

namespace Orvix::Analytics {

void GameAnalyticsTracker::Initialize() {
    TrackEvent("Initializing my awesome game tracker!", nullptr, ETrackingEndpoint::AMPLITUDE);
}

void GameAnalyticsTracker::TrackLevelEnd(int level, int position) {
    // The same eventData serves each call, so the previous level's values must go first.
    eventData.Clear();
    (void)eventData.TryAdd("level", std::int32_t{level});
    (void)eventData.TryAdd("stars", std::int32_t{position});
    TrackEvent("game_level_completed", &eventData, m_endPoint);
}

void GameAnalyticsTracker::Register() {
    TrackerRegistry::Register(TYPE_NAME,
                              [](std::string name, std::string_view entry,
                                 std::string& error) -> std::shared_ptr<AScriptableTracker<>> {
                                  auto tracker = std::make_shared<GameAnalyticsTracker>(std::move(name));
                                  // With exceptions off, malformed text yields a discarded value
                                  // that is no object, so the tracker keeps its default endpoint.
                                  const nlohmann::json json = nlohmann::json::parse(entry, nullptr, false);
                                  if (json.is_object())
                                      if (auto it = json.find("m_endPoint"); it != json.end()) {
                                          if (!it->is_number_integer()) {
                                              error = "m_endPoint: expected an integer";
                                              return nullptr;
                                          }
                                          tracker->m_endPoint =
                                              static_cast<ETrackingEndpoint>(it->get<std::int32_t>());
                                      }
                                  return tracker;
                              });
}

} // namespace Orvix::Analytics
