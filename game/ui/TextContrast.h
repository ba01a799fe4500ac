#pragma once
/// Colours for text drawn over a creature: a countdown over the player's creature must not
/// take the creature's own colour, or its face melts into the body under it.
#include "engine/math/Color.h"

namespace Pobbin::Game::UI {

/// How far apart two colours are, as the straight distance between them in RGB (0..1.73).
float ColourDistance(engine::Color a, engine::Color b);

/// `wanted` when it stands clearly apart from `under`; otherwise the first of a few stock text
/// colours (white, sky, pink) that does. Alpha is kept from `wanted`.
engine::Color ColourApartFrom(engine::Color wanted, engine::Color under);

/// Below this distance a text colour counts as the same as what it sits on.
inline constexpr float kSameColourDistance = 0.45f;

} // namespace Pobbin::Game::UI
