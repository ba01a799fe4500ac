/*
 * Turns the screen's safe rectangle into anchor fractions, and skips the work while that
 * rectangle, the screen size and the four edge flags match the last ones applied.
 */
#include "engine/ui/SafeAreaFitter.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void SafeAreaFitter::Apply() {
    const Rect safe = Screen::safeArea();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const unsigned flags =
        (fitTop ? 1u : 0u) | (fitBottom ? 2u : 0u) | (fitLeft ? 4u : 0u) | (fitRight ? 8u : 0u);
    if (safe == _applied && w == _screenWidth && h == _screenHeight && flags == _flags) return;
    RectTransform* rt = GetComponent<RectTransform>();
    // Leaving before the cache is written makes the next Update try again, and keeps zero out of
    // the divisions below.
    if (!rt || w <= 0 || h <= 0) return;
    _applied = safe;
    _screenWidth = w;
    _screenHeight = h;
    _flags = flags;
    // With a width of 1000, safe.x 50 and safe.xMax() 950, the anchors run from 0.05 to 0.95.
    rt->SetAnchors({fitLeft ? safe.x / w : 0, fitBottom ? safe.y / h : 0},
                   {fitRight ? safe.xMax() / w : 1, fitTop ? safe.yMax() / h : 1});
}

} // namespace engine
