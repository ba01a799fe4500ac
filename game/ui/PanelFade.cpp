#include "game/ui/PanelFade.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace Pobbin::Game::UI {

void PanelFade::DoFade(float duration, std::function<void()> finishFade) {
    StartCoroutine(FadeRoutine(duration, std::move(finishFade)));
}

engine::Routine PanelFade::FadeRoutine(float duration, std::function<void()> finishFade) {
    co_await FadeTo(1.0f, duration);
    if (finishFade) finishFade();
    co_await FadeTo(0.0f, duration);
}

engine::Routine PanelFade::FadeTo(float target, float duration) {
    const float from = alpha;
    float elapsed = 0;
    while (elapsed < duration) {
        co_await engine::NextFrame{};
        elapsed += engine::Time::deltaTime();
        const float t = std::min(elapsed / duration, 1.0f);
        alpha = from + (target - from) * (t * (2.0f - t)); // the tweens' default out-quad ease
    }
    alpha = target;
}

} // namespace Pobbin::Game::UI
