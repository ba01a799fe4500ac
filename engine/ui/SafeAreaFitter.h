#pragma once
/// Keeps an element inside the screen's safe area (clear of a notch, rounded corners or a
/// system bar): its anchors become the safe area's fractions of the screen, checked each frame
/// and rewritten only when the safe area or the screen size changes. Meant for a full-screen
/// child of a canvas; its offsets are left as they are.
#include "engine/core/Component.h"
#include "engine/math/Rect.h"

namespace engine {

class SafeAreaFitter final : public Component {
public:
    /// Which edges follow the safe area (the others stay at the screen's edge).
    bool fitTop = true, fitBottom = true, fitLeft = true, fitRight = true;

    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }
    /// Sets the anchors now if the safe area or a setting changed since the last time.
    void Apply();

private:
    Rect _applied{-1, -1, -1, -1};
    float _screenWidth = -1, _screenHeight = -1;
    unsigned _flags = ~0u;
};

} // namespace engine
