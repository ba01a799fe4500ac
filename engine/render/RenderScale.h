#pragma once
/// Adaptive render scale: picks the fraction of the window's resolution the world is drawn at
/// from the measured frame intervals, as phone games do on weak GPUs. Plain data and arithmetic:
/// no clock, no allocation; the loop hands it each frame's interval and applies the scale:
///
///   engine::RenderScale scale(engine::RenderScaleDesc{});
///   ...each frame: if (scale.Update(intervalMs, counts)) render.SetRenderScale(scale.scale());
///
/// Frames are judged in windows of `windowFrames` counted frames. A window with more than
/// `overFramesToDrop` frames over budget steps the scale down at once, by as many steps as its
/// mean interval says the drawing needs to fit (at least one); it steps back up only
/// after `windowsToRise` windows in a row with no frame over budget whose mean, grown by the
/// pixel count of the next step, still leaves `riseHeadroom` of the budget free. A rise that
/// is taken back by a drop doubles the wait before the next rise, so the scale settles instead
/// of swinging between two steps.
namespace engine {

struct RenderScaleDesc {
    float floor = 0.6f;      ///< lowest scale (fraction of the window's width and height)
    float ceiling = 1.0f;    ///< highest scale
    float step = 0.1f;       ///< one step down or up
    float budgetMs = 16.6f;  ///< a frame interval over this (and the tolerance) is over budget
    /// Fraction over the budget still in it: a 60 Hz display's refresh of 16.67 ms keeps time.
    float tolerance = 0.03f;
    int windowFrames = 30;   ///< counted frames judged together
    int overFramesToDrop = 2; ///< a window with more frames over budget than this steps down
    int windowsToRise = 3;   ///< good windows in a row before a step up
    /// Fraction of the budget the predicted mean at the next step up must leave free.
    float riseHeadroom = 0.2f;
    /// Counted frames skipped after each change: the target is remade and the frame in flight
    /// was drawn at the old scale.
    int settleFrames = 4;
    /// Longest wait for a rise after rises taken back, in good windows.
    int maxWindowsToRise = 48;
};

class RenderScale {
public:
    explicit RenderScale(const RenderScaleDesc& desc = {});

    /// One frame's interval, milliseconds. `counts` false for a frame whose interval says
    /// nothing about the drawing (around a pause, a scene load, a capture, the first frame):
    /// it is left out. True when the scale changed.
    bool Update(float intervalMs, bool counts = true);
    float scale() const { return _scale; }
    const RenderScaleDesc& desc() const { return _desc; }

private:
    void StartWindow();
    bool Set(float scale);

    RenderScaleDesc _desc;
    float _scale;
    int _frames = 0, _over = 0, _settle = 0;
    double _sumMs = 0;
    int _goodWindows = 0;
    int _windowsToRise;
    bool _justRose = false; ///< the last change was a rise, not yet confirmed by a good window
};

} // namespace engine
