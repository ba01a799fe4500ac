#pragma once
/// A button inside a panel that is itself a pointer surface (the HUD): it takes the press and
/// the drag of its own touch, so neither bubbles up to the surface and becomes a shot, and
/// clicks as any button does.
#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"

namespace Pobbin::Game::UI {

class HudButton final : public engine::Button,
                        public engine::IPointerDownHandler,
                        public engine::IDragHandler {
public:
    void OnPointerDown(const engine::PointerEventData&) override {}
    void OnDrag(const engine::PointerEventData&) override {}
};

} // namespace Pobbin::Game::UI
