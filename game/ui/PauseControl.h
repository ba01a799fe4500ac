#pragma once
/// The real pause of a level: the HUD's pause button, or the application leaving the
/// foreground (focus lost, minimised) while a level is played, opens the pause panel and stops
/// the game clock (physics, game-time tweens, countdowns, the round timer); the profile is
/// saved. The clock runs again as soon as the panel has closed, whichever way: resume, retry,
/// home, or the HUD shown anew. Outside a level (menu, podiums, curtain) it does nothing.
///
/// Put it on an object that stays active (the canvas), with the panels assigned.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace Pobbin::Game::UI {

class PanelGame;
class PanelPause;

class PauseControl : public engine::Component {
public:
    engine::Ref<PanelPause> panelPause;
    /// The HUD: a level is being played only while it shows.
    engine::Ref<PanelGame> panelGame;

    /// Opens the pause panel and stops the game clock, if a level is being played.
    void Pause();
    /// Whether this control holds the clock stopped.
    bool paused() const { return _paused; }
    /// Whether a level is being played (countdown, round or tutorial, with the HUD shown).
    bool Playing() const;

    /// The panel has closed: the clock runs again.
    void LateUpdate() override;
    /// Leaving the foreground mid-level pauses; coming back leaves the panel open.
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    void StopClock(bool stop);
    bool Open();
    bool _paused = false;
};

} // namespace Pobbin::Game::UI
