/*
 * Completes the tracker base with EmptyUserData, an initialisation that does nothing and a fixed
 * storage key.
 */
#pragma once
/// A tracker without user data (stored under "NO_USER_DATA").
#include "game/analytics/AScriptableTracker.h"
#include "game/analytics/EmptyUserData.h"

namespace Orvix::Analytics {

class NoUserDataScriptableTracker : public AScriptableTracker<EmptyUserData> {
public:
    // The default name allows construction without arguments; the factory in TrackerRegistry
    // passes its caller's name.
    explicit NoUserDataScriptableTracker(std::string name = "NoUserDataScriptableTracker")
        : AScriptableTracker<EmptyUserData>(std::move(name)) {}
    static constexpr std::string_view PLAYER_PREFS_KEY = "NO_USER_DATA";
    std::string_view playerPrefsKey() const override { return PLAYER_PREFS_KEY; }
    void Initialize() override {}
};

} // namespace Orvix::Analytics
