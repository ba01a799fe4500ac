/*
 * Yields a canvas's scale, fixed or derived from the screen size. The scale is computed on
 * request, so setters only store a changed value and mark the RectTransform dirty.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CanvasScaler::SetUiScaleMode(ScaleMode mode) {
    if (_mode == mode) return;
    _mode = mode;
    MarkCanvas();
}
void CanvasScaler::SetReferenceResolution(Vector2 reference) {
    if (_reference == reference) return;
    _reference = reference;
    MarkCanvas();
}
void CanvasScaler::SetMatchWidthOrHeight(float match) {
    match = std::clamp(match, 0.0f, 1.0f);
    if (_match == match) return;
    _match = match;
    MarkCanvas();
}
void CanvasScaler::SetScaleFactor(float factor) {
    // The negated test turns away NaN as well as zero and negative factors.
    if (!(factor > 0) || _scaleFactor == factor) return;
    _scaleFactor = factor;
    MarkCanvas();
}

float CanvasScaler::ComputeScale(Vector2 screen, Vector2 reference, float match) {
    // The logarithms below need positive ratios, so an empty screen or reference gives 1.
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
    match = std::clamp(match, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    // A 2160 x 1920 screen against 1080 x 1920 has logs 1 and 0; match 0.5 gives 2^0.5, about
    // 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float CanvasScaler::ScaleFor(Vector2 screen) const {
    return _mode == ScaleMode::ConstantPixelSize ? _scaleFactor : ComputeScale(screen, _reference, _match);
}

void CanvasScaler::MarkCanvas() {
    if (auto* rt = GetComponent<RectTransform>()) rt->SetDirty();
}

} // namespace engine
