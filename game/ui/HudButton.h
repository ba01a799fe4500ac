#pragma once
/// A button inside a panel that is itself a pointer surface (the HUD): it takes the press and
/// the drag of its own touch, so neither bubbles up to the surface and becomes a shot, and
/// clicks as any of the game's buttons does.
#include "game/ui/widgets/FlexibleUIButton.h"

namespace Pobbin::Game::UI {

class HudButton final : public UITools::FlexibleUIButton, public engine::IDragHandler {
public:
    void OnDrag(const engine::PointerEventData&) override {}
};

} // namespace Pobbin::Game::UI
