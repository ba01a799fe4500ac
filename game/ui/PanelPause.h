#pragma once
/// The pause panel over a running level: resume, retry the level (behind the 0.5 s curtain) or
/// go home (behind the curtain: the HUD's containers hide and the menu podium rises). Its
/// transitions run on real time, since the game clock is stopped while it is open; stopping
/// and restarting the clock belongs to whoever opens it (PauseControl).
#include "game/ui/PanelTransitions.h"

namespace Pobbin::Game::UI {

class PanelPause : public PanelTransitions {
public:
    PanelPause() { unscaledTime = true; }

    /// Hides the panel.
    void Resume();
    /// Curtain of 0.5 s; behind it the level is set up again and the panel hides.
    void RetryLevel();
    /// Curtain of 0.5 s; behind it the HUD's containers hide, the set returns to the menu at
    /// once and the panel hides.
    void ReturnHome();
};

} // namespace Pobbin::Game::UI
