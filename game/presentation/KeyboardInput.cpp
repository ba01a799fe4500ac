/*
 * Keeps one bit per key code for the frame; a code outside 0 to 127 is dropped before it is
 * stored.
 */
#include "game/presentation/KeyboardInput.h"

#include "engine/core/World.h"

namespace Pobbin::Game {

KeyboardInput& KeyboardInput::Of(engine::World& world) {
    return world.GetOrAddSystem<KeyboardInput>();
}

void KeyboardInput::KeyDown(int keyCode) {
    if (keyCode >= 0 && keyCode < static_cast<int>(_down.size())) _down.set(static_cast<size_t>(keyCode));
}

} // namespace Pobbin::Game
