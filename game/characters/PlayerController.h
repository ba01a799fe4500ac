#pragma once
/// The human player's creature. This is the part the match director uses: placement for a new
/// level with the press state cleared. The drag-to-aim control completes it.
#include "game/characters/KwimboController.h"

namespace Pobbin::Game::Kwimbo {

class PlayerController : public KwimboController {
public:
    /// The base placement, then no press in progress.
    void Setup(const engine::Transform& initialPosition) override;

    /// A press on the creature is in progress.
    bool KwimboPressed() const { return _onPress; }

private:
    bool _onPress = false;
};

} // namespace Pobbin::Game::Kwimbo
