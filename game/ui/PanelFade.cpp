#include "game/ui/PanelFade.h"

#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

namespace Pobbin::Game::UI {

void PanelFade::Awake() {
    if (const engine::Image* image = backImage.Get()) alpha = image->color().a;
}

void PanelFade::SetAlpha(float a) {
    alpha = a;
    if (engine::Image* image = backImage.Get()) {
        engine::Color c = image->color();
        c.a = a;
        image->SetColor(c);
    }
}

void PanelFade::DoFade(float duration, std::function<void()> finishFade) {
    // Tied to this panel: a destroyed curtain ends its tweens and never calls back. Real
    // time, so a curtain falls also from the pause panel while the game clock is stopped.
    auto get = [this] { return alpha; };
    auto set = [this](float a) { SetAlpha(a); };
    engine::Tween::Float(get, set, 1.0f, duration)
        .SetUpdate(true)
        .SetTarget(*this)
        .OnComplete([this, get, set, duration, finish = std::move(finishFade)] {
            if (finish) finish();
            engine::Tween::Float(get, set, 0.0f, duration).SetUpdate(true).SetTarget(*this);
        });
}

} // namespace Pobbin::Game::UI
