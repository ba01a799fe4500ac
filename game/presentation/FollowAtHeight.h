#pragma once
/// Keeps this object under or over a target at a fixed world height: each frame its position
/// becomes (target x, height, target z). Nothing happens without a target.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace Pobbin::Game {

class FollowAtHeight : public engine::Component {
public:
    /// The object followed, held as a checked reference (a destroyed target reads as none).
    engine::Ref<engine::GameObject> target;
    /// World height of this object, metres.
    float height = 0.0f;

    void Update() override;
};

} // namespace Pobbin::Game
