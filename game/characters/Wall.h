#pragma once
/// A moving wall: slides from position to position (2 s each, in-out sine) for ever, starting
/// with the move from the first position to the second.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"

#include <vector>

namespace Pobbin::Game::Interactive {

class Wall : public engine::Component {
public:
    /// The object that moves.
    engine::Ref<engine::GameObject> platform;
    /// The positions (markers sharing platform's parent); at least one.
    std::vector<engine::Ref<engine::GameObject>> changesPosList;
    /// The running move, if any.
    engine::Tween moveTween;

    /// Moves platform to the next position; the end of the move starts the following one.
    void ChangePos();
    int posIndex() const { return _posIndex; }

    void Start() override;
    void OnDisable() override;

private:
    int _posIndex = 0;
};

} // namespace Pobbin::Game::Interactive
