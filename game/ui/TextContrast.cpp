/*
 * Picks a readable text colour by RGB distance: the wanted one first, then the stock ones in
 * order. Alpha plays no part in the comparison.
 */
#include "game/ui/TextContrast.h"

#include <cmath>

namespace Pobbin::Game::UI {

float ColourDistance(engine::Color a, engine::Color b) {
    const float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b;
    return std::sqrt(r * r + g * g + bl * bl);
}

engine::Color ColourApartFrom(engine::Color wanted, engine::Color under) {
    if (ColourDistance(wanted, under) >= kSameColourDistance) return wanted;
    static constexpr engine::Color kStock[] = {
        {1.0f, 1.0f, 1.0f, 1.0f}, {0.45f, 0.85f, 1.0f, 1.0f}, {1.0f, 0.5f, 0.75f, 1.0f}};
    for (engine::Color c : kStock)
        if (ColourDistance(c, under) >= kSameColourDistance) return {c.r, c.g, c.b, wanted.a};
    // A pale under such as (0.75, 0.75, 0.9) lies within 0.4 of all three stock colours, so the
    // wanted one stays.
    return wanted;
}

} // namespace Pobbin::Game::UI
