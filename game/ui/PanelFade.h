#pragma once
/// The full-screen curtain: covers the screen, runs a callback while it is covered, and
/// uncovers it again. This is the part the match director uses; drawing the curtain's image
/// completes it.
#include "engine/core/Component.h"

#include <functional>

namespace Pobbin::Game::UI {

class PanelFade : public engine::Component {
public:
    /// The curtain's opacity, 0 (clear) to 1 (covered).
    float alpha = 0;

    /// Tweens to covered over `duration` game seconds, calls `finishFade` (if any), then tweens
    /// to clear over the same time. A fade already running is not stopped.
    void DoFade(float duration, std::function<void()> finishFade = {});
};

} // namespace Pobbin::Game::UI
