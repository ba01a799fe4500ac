/*
 * Pops buttons in with a tween and runs callbacks behind the menu's fade, so that its callers
 * share one timing and one fallback.
 */
#include "game/ui/ButtonPopIn.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/ui/MenuDirector.h"
#include "game/ui/PanelFade.h"
#include "game/ui/widgets/FlexibleUIButton.h"

namespace Pobbin::Game::UI {

void PopInButton(UITools::FlexibleUIButton* button, float delay) {
    if (!button) return;
    // Stops the button's own tween first, as it could work against the scale set here.
    button->twButton.Kill();
    button->transform().SetLocalScale(engine::Vector3::zero());
    button->interactable = false;
    engine::Tween::Scale(button->transform(), engine::Vector3::one(), 0.2f)
        .SetDelay(delay)
        .SetEase(engine::Ease::OutBack)
        .OnComplete([ref = engine::Ref<UITools::FlexibleUIButton>(button)] {
            // The button may be destroyed before the tween ends, so it is looked up again.
            if (UITools::FlexibleUIButton* b = ref.Get()) b->interactable = true;
        });
}

void Curtain(float duration, std::function<void()> covered) {
    PanelFade* fade = MenuDirector::instance ? MenuDirector::instance->panelFade.Get() : nullptr;
    if (fade)
        fade->DoFade(duration, std::move(covered));
    else if (covered)
        covered();
}

} // namespace Pobbin::Game::UI
