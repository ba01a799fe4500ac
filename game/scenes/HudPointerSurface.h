#pragma once
/// The screen's pointer input as a finger gives it. When the world has a UI, it goes to the
/// UI's event system, so it lands on whatever is on screen there: in play, the HUD, which
/// rebroadcasts it through the hub. Without a UI it is raised on the hub directly, as the HUD
/// does: a press raises OnPress, a move while pressed OnDrag, a release OnTap first when the
/// press was short and small (both strictly under tapMaxTime and tapMaxDistance), then
/// OnRelease; one pointer at a time. Positions in pixels, origin bottom-left, y up.
#include "engine/app/PlatformEvents.h"
#include "engine/ui/PointerEventData.h"

namespace Pobbin::Game {

class HudPointerSurface final : public engine::PointerSink {
public:
    void PointerDown(int pointerId, engine::Vector2 position) override;
    void PointerMove(int pointerId, engine::Vector2 position) override;
    void PointerUp(int pointerId, engine::Vector2 position) override;

private:
    engine::PointerEventData _event;
    bool _pressed = false;
    float _tapTime = 0;
};

} // namespace Pobbin::Game
