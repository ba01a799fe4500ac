#pragma once
/// A snapshot of one opponent for its policy: id, world position and world rotation.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Pobbin::Game::Kwimbo {
class KwimboController;
}

namespace Pobbin::Game::AI {

class KwimboAIData {
public:
    int kwimboId = -1;
    /// World position, metres.
    engine::Vector3 kwimboPosition;
    /// World rotation; its up axis is the ground normal the creature rests on.
    engine::Quaternion kwimboRotation = engine::Quaternion::identity();

    KwimboAIData() = default;
    KwimboAIData(int id, engine::Vector3 position, engine::Quaternion rotation)
        : kwimboId(id), kwimboPosition(position), kwimboRotation(rotation) {}
    /// Copies the controller's id, position and rotation as they are now.
    explicit KwimboAIData(const Kwimbo::KwimboController& controller);
};

} // namespace Pobbin::Game::AI
