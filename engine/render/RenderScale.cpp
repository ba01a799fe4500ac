#include "engine/render/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

/// Scales are kept on a grid of hundredths so that steps down and up land on the same values.
float OnGrid(float s) {
    return std::round(s * 100.0f) / 100.0f;
}

} // namespace

RenderScale::RenderScale(const RenderScaleDesc& desc) : _desc(desc), _windowsToRise(desc.windowsToRise) {
    _desc.ceiling = OnGrid(std::clamp(_desc.ceiling, 0.05f, 1.0f));
    _desc.floor = OnGrid(std::clamp(_desc.floor, 0.05f, _desc.ceiling));
    _desc.step = std::max(_desc.step, 0.01f);
    _desc.windowFrames = std::max(_desc.windowFrames, 1);
    _desc.windowsToRise = std::max(_desc.windowsToRise, 1);
    _desc.maxWindowsToRise = std::max(_desc.maxWindowsToRise, _desc.windowsToRise);
    _windowsToRise = _desc.windowsToRise;
    _scale = _desc.ceiling;
}

void RenderScale::StartWindow() {
    _frames = 0;
    _over = 0;
    _sumMs = 0;
}

bool RenderScale::Set(float scale) {
    scale = OnGrid(std::clamp(scale, _desc.floor, _desc.ceiling));
    if (scale == _scale) return false;
    _scale = scale;
    _settle = _desc.settleFrames;
    StartWindow();
    return true;
}

bool RenderScale::Update(float intervalMs, bool counts) {
    if (!counts || !std::isfinite(intervalMs) || intervalMs < 0) return false;
    if (_settle > 0) {
        --_settle;
        return false;
    }
    ++_frames;
    _sumMs += intervalMs;
    if (intervalMs > _desc.budgetMs * (1.0f + _desc.tolerance)) ++_over;
    if (_frames < _desc.windowFrames) return false;

    const int over = _over;
    const double meanMs = _sumMs / _frames;
    StartWindow();
    if (over > _desc.overFramesToDrop) {
        _goodWindows = 0;
        if (_justRose) { // the last rise did not hold: wait longer before the next
            _windowsToRise = std::min(_windowsToRise * 2, _desc.maxWindowsToRise);
            _justRose = false;
        }
        // As far down as the window's frames ask at once, taking the whole interval to follow
        // the pixel count (the rest of the frame does not shrink, so this never drops too far),
        // and at least a step: a race starting far over budget is not left stuttering for a
        // window per step.
        const double fits = _scale * std::sqrt(_desc.budgetMs / std::max(meanMs, 1e-3));
        const int steps = std::max(1, static_cast<int>(std::ceil((_scale - fits) / _desc.step - 1e-3)));
        return Set(_scale - static_cast<float>(steps) * _desc.step);
    }
    if (over > 0) { // in budget but without headroom: hold
        _goodWindows = 0;
        return false;
    }
    if (++_goodWindows < _windowsToRise) return false;
    if (_justRose) { // the last rise held as long as a rise waits
        _justRose = false;
        _windowsToRise = std::max(_windowsToRise / 2, _desc.windowsToRise);
    }
    const float next = OnGrid(std::min(_scale + _desc.step, _desc.ceiling));
    if (next <= _scale) return false;
    // Drawing cost follows the pixel count; the rest of the frame does not grow, so this errs
    // on the side of staying.
    const double ratio = static_cast<double>(next) / _scale;
    if (meanMs * ratio * ratio > _desc.budgetMs * (1.0f - _desc.riseHeadroom)) return false;
    _goodWindows = 0;
    _justRose = true;
    return Set(next);
}

} // namespace engine
