#pragma once
/// A blob shadow sized to a moving level object's box (a sliding wall, a tapped block), so it
/// reads against the ground while it moves. Shapes other than boxes get a round one.
namespace engine {
class GameObject;
}

namespace Pobbin::Game {

/// Adds the shadow to `go` unless it has one; the size comes from its PrimitiveBody.
void AddMoverShadow(engine::GameObject& go);

} // namespace Pobbin::Game
