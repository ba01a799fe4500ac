#pragma once
/// The play area's pointer input turned into the hub's pointer events, as the in-game HUD
/// rebroadcasts them: a press raises OnPress, a move while pressed OnDrag, a release OnTap
/// first when the press was short and small (both strictly under tapMaxTime and
/// tapMaxDistance), then OnRelease. Positions in pixels, origin bottom-left, y up.
///
/// The window's event pump, a replayed script and the headless bot all feed this one surface,
/// so every kind of input reaches the player's aim by the same road. One pointer at a time:
/// a second finger going down while one is pressed is ignored until the first is lifted.
#include "engine/app/PlatformEvents.h"
#include "engine/ui/PointerEventData.h"

namespace Pobbin::Game {

class HudPointerSurface final : public engine::PointerSink {
public:
    void PointerDown(int pointerId, engine::Vector2 position) override;
    void PointerMove(int pointerId, engine::Vector2 position) override;
    void PointerUp(int pointerId, engine::Vector2 position) override;

    /// A press is in progress.
    bool pressed() const { return _pressed; }

private:
    engine::PointerEventData _event;
    bool _pressed = false;
    float _tapTime = 0;
};

} // namespace Pobbin::Game
