#pragma once
/// The record of one pointer (mouse or finger) as the event system hands it to listeners.
/// Screen positions in pixels, origin at the bottom-left, y up.
#include "engine/math/Vector2.h"

namespace engine {

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;      ///< where the pointer is now
    Vector2 pressPosition; ///< where the press began
    Vector2 delta;         ///< movement since the previous drag event (for the first, since the last move)
    float pressTime = 0;   ///< unscaled time at which the press began, seconds
    bool dragging = false;
};

} // namespace engine
