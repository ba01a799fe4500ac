/*
 * Starts the analytics module once and passes level results on to the game's tracker. Without that
 * tracker, as on a second manager, TrackLevelEnd drops the event.
 */
#include "game/analytics/game/AnalyticsManager.h"

#include "game/analytics/AnalyticsModule.h"
#include "game/common/TorvikUtils.h"

namespace Orvix::Analytics {

AnalyticsManager* AnalyticsManager::instance = nullptr;

void AnalyticsManager::Awake() {
    TorvikUtils::Log("AWAKE ANALITICS", engine::Color{0.0f, 0.0f, 1.0f, 1.0f});
    if (instance) return;
    instance = this;
    // The tracker type has to be registered before the module starts, or its settings entry could
    // not be turned into a tracker.
    GameAnalyticsTracker::Register();
    (void)AnalyticsModule::Initialize(std::nullopt); // not awaited: start-up finishes by itself
    if (AnalyticsModule* module = AnalyticsModule::instance())
        if (const AnalyticsModuleSettings* settings = module->settings())
            myGameTracker = settings->FindTracker<GameAnalyticsTracker>();
}

void AnalyticsManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AnalyticsManager::TrackLevelEnd(int level, int position) {
    if (myGameTracker) myGameTracker->TrackLevelEnd(level, position);
}

} // namespace Orvix::Analytics
