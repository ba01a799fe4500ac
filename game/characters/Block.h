#pragma once
/// A tappable block: every tap anywhere on the game screen moves it on to its next position
/// (0.5 s, in-out sine), cutting short a move still under way.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"

#include <vector>

namespace engine {
struct PointerEventData;
}

namespace Pobbin::Game::Interactive {

class Block : public engine::Component {
public:
    /// The object that moves.
    engine::Ref<engine::GameObject> cube;
    /// The positions (markers sharing cube's parent); at least one.
    std::vector<engine::Ref<engine::GameObject>> changesPosList;
    /// The running move, if any.
    engine::Tween moveTween;

    /// Moves cube to the next position; the tap's data is not examined.
    void ChangePos(const engine::PointerEventData& tapData);
    /// Index of the current position in changesPosList.
    int posIndex() const { return _posIndex; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int _posIndex = 0;
    bool _subscribed = false;
};

} // namespace Pobbin::Game::Interactive
