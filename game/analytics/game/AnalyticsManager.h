#pragma once
/// The game's entry into the analytics module: starts it at creation and holds the game's
/// tracker. The first one registers itself in `instance`; a later one does nothing.
#include "game/analytics/game/GameAnalyticsTracker.h"

#include "engine/core/Component.h"

#include <memory>

namespace Orvix::Analytics {

class AnalyticsManager final : public engine::Component {
public:
    /// The first AnalyticsManager created, or null.
    static AnalyticsManager* instance;

    /// The game's tracker from the module's settings (null if the settings list none).
    std::shared_ptr<GameAnalyticsTracker> myGameTracker;

    void Awake() override;
    void OnDestroy() override;

    /// Tracks the end of a level through the game's tracker.
    void TrackLevelEnd(int level, int position);
};

} // namespace Orvix::Analytics
