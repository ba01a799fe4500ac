/*
 * Limits a displacement to 0..1: 1.4 gives 1, -0.2 gives 0.
 */
#include "game/presentation/MoveProps.h"

#include <algorithm>

namespace Pobbin::Game {

float MoveProps::ClampDispl(float value) {
    return std::clamp(value, kMinDispl, kMaxDispl);
}

} // namespace Pobbin::Game
