#include "game/ui/PanelFade.h"

#include "engine/tween/Tween.h"

namespace Pobbin::Game::UI {

void PanelFade::DoFade(float duration, std::function<void()> finishFade) {
    // Tied to this panel: a destroyed curtain ends its tweens and never calls back.
    auto get = [this] { return alpha; };
    auto set = [this](float a) { alpha = a; };
    engine::Tween::Float(get, set, 1.0f, duration)
        .SetTarget(*this)
        .OnComplete([this, get, set, duration, finish = std::move(finishFade)] {
            if (finish) finish();
            engine::Tween::Float(get, set, 0.0f, duration).SetTarget(*this);
        });
}

} // namespace Pobbin::Game::UI
