#pragma once
/// The full-screen curtain: covers the screen, runs a callback while it is covered, and
/// uncovers it again. Every change of level, restart and the way into and out of a game goes
/// through it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <functional>

namespace engine {
class Image;
}

namespace Pobbin::Game::UI {

class PanelFade : public engine::Component {
public:
    /// The full-screen image whose colour alpha the fade animates; may be empty (headless).
    engine::Ref<engine::Image> backImage;
    /// The curtain's opacity, 0 (clear) to 1 (covered); the image's alpha follows it.
    float alpha = 0;

    /// Tweens to covered over `duration` real seconds, calls `finishFade` (if any), then tweens
    /// to clear over the same time: 2 x `duration` in all. A fade already running is not stopped.
    void DoFade(float duration, std::function<void()> finishFade = {});

    /// Takes the starting alpha from the image.
    void Awake() override;

private:
    void SetAlpha(float a);
};

} // namespace Pobbin::Game::UI
