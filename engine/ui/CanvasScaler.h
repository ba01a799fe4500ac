#pragma once
/// Scales a canvas so a layout authored for a reference resolution holds on any screen.
///
/// With `ScaleWithScreenSize` the scale follows the screen's width (match 0), its height
/// (match 1) or a blend of the two taken in log2 space, so a screen twice as wide and half as
/// high scales by 1 at match 0.5. With `ConstantPixelSize` the scale is `scaleFactor`.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine {

class CanvasScaler final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode() const { return _mode; }
    void SetUiScaleMode(ScaleMode mode);
    /// Pixels of the layout's design screen (default 1080 x 1920, a portrait phone).
    Vector2 referenceResolution() const { return _reference; }
    void SetReferenceResolution(Vector2 reference);
    /// 0 = follow the width, 1 = follow the height; clamped to 0..1.
    float matchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match);
    /// Canvas units to pixels in ConstantPixelSize mode.
    float scaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float factor);

    /// Canvas units to screen pixels for a screen of `screen` pixels.
    float ScaleFor(Vector2 screen) const;
    /// The reference-resolution rule on its own.
    static float ComputeScale(Vector2 screen, Vector2 reference, float matchWidthOrHeight);

    void OnEnable() override { MarkCanvas(); }
    void OnDisable() override { MarkCanvas(); }

private:
    void MarkCanvas();
    ScaleMode _mode = ScaleMode::ScaleWithScreenSize;
    Vector2 _reference{1080, 1920};
    float _match = 0;
    float _scaleFactor = 1;
};

} // namespace engine
