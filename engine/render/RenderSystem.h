#pragma once
/// The world's render system: in PostLateUpdate every enabled camera (by depth) draws the sky
/// and every enabled renderer into an offscreen framebuffer, which is then shown in the window.
///
/// Without a window it is the headless twin: it still culls, sorts and counts every draw the
/// GL path would issue (the same stats), so rendering components behave the same in tests and
/// in `kwimbo sim`. Renderers and cameras add the headless one to a world that has none; the
/// app attaches its window once at start-up:
///
///   world.GetOrAddSystem<engine::RenderSystem>().AttachWindow(*window);
///   ...each frame: world.Tick();  // draws and presents
///   auto shot = renderSystem.CaptureFrame("shot.png");
#include "engine/core/WorldSystem.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Camera;
class OverlayList;
class OverlaySource;
class Renderer;
class Window;

/// Counts of the last rendered frame.
struct RenderStats {
    int drawCalls = 0;
    /// Program, vertex array, texture and blend/cull/depth changes.
    int stateChanges = 0;
    int triangles = 0;
    /// The part of `triangles` drawn by outline hulls (each toon mesh's triangles again).
    int outlineTriangles = 0;
    int visibleRenderers = 0;
    int culledRenderers = 0;
    int cameras = 0;
    /// Wall time spent in the render system for the frame, ms: building the frame and issuing
    /// its draws, including any time the GL driver holds those calls (all of it is ours with
    /// the headless twin).
    double cpuMilliseconds = 0;
    /// The part of `cpuMilliseconds` spent presenting the frame (the swap, which waits for the
    /// GL driver to finish drawing it), ms.
    double presentMilliseconds = 0;
};

/// Outcome of an operation that can fail for an outside reason; `error` says why.
struct [[nodiscard]] RenderResult {
    bool ok = false;
    std::string error;
    explicit operator bool() const { return ok; }
};

class RenderSystem final : public WorldSystem {
public:
    /// The headless twin (no GL).
    RenderSystem();
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    /// Draws into `window` from now on (its GL context must be current). Fails, staying
    /// headless, if the shaders cannot be built; the reason is in the result and the log.
    RenderResult AttachWindow(Window& window);
    /// Back to headless; GPU resources are freed.
    void DetachWindow();
    bool hasGpu() const;

    void PostLateUpdate() override;
    /// Draws the current state now (and presents unless `present` is false).
    void RenderFrame(bool present = true);

    /// Writes the last drawn frame as a PNG of the drawable size. A frame that was presented
    /// went straight to the window and cannot be read back, so the same state is drawn again
    /// offscreen (as when no frame was drawn yet).
    /// Fails without a GL context, or when the file cannot be written.
    RenderResult CaptureFrame(const std::string& path);
    /// Reads the last drawn frame as RGBA8, rows top to bottom (drawing it offscreen as
    /// CaptureFrame does). Empty without a GL context.
    bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height);

    /// Whether drawn frames are shown in the window (off for offscreen captures).
    void SetPresent(bool present) { _present = present; }
    /// Whether a frame drawn straight into the window is shown (swapped) at the start of the
    /// next frame's drawing, after that frame's updates, instead of at once (off by default).
    /// A driver that rasterises on threads of its own once a frame is flushed (Mesa's llvmpipe)
    /// then works through one frame while the game updates the next; a swap at once would make
    /// the game wait for the rasteriser first. The frame is shown no later when the rasteriser
    /// takes longer than the updates. A bench that times whole frames leaves it off.
    void SetLatePresent(bool late);
    /// Shows at once a frame waiting for a late present (nothing when none waits): for a loop
    /// about to idle, which would otherwise hold the frame back for the idle time.
    void PresentWaitingFrame();
    /// Whether each frame is drawn after its updates (on by default). A run that only wants
    /// the picture of one late frame switches it off until that frame.
    void SetDrawEachFrame(bool draw) { _drawEachFrame = draw; }
    /// Multisampled anti-aliasing of the drawn frame: 0 (off), 2, 4 or 8 samples (capped to
    /// what the GPU offers). Smoother edges at the cost of fill rate.
    void SetMultisample(int samples) { _samples = samples; }
    int multisample() const { return _samples; }
    /// Fraction of the window's width and height the world cameras draw at, 0.05..1 (1 by
    /// default). Below 1 they draw into a smaller offscreen target that is stretched over the
    /// frame with linear filtering, and the overlay (interface, text) then draws at full
    /// resolution over it, so fewer pixels are shaded while text and buttons stay sharp. At 1
    /// the world draws straight into the frame: no extra target and no copy. Frames read back
    /// are of the window's size either way.
    void SetRenderScale(float scale);
    float renderScale() const { return _renderScale; }
    /// Has the GL driver build, `count` at a time, the pipelines of the program variants and
    /// draw states frames are drawn with (untextured surfaces and outlines of every variant,
    /// water, shadows, the sky, and sprites and text with white or the default font), so the
    /// first frame that draws one does not wait for it. Call between frames, from load time on,
    /// until it returns true (at once without a GL context).
    bool PrepareShaders(int count);
    /// Logs "Frame time: …" (fps and frame-time percentiles) every `intervalSeconds`, and
    /// "Long frame: …" for each frame that took longer than 100 ms.
    void SetFrameTimeLog(bool enabled, float intervalSeconds = 5.0f);

    const RenderStats& stats() const { return _stats; }
    int frameCount() const { return _frames; }

    // --- registry (used by Renderer and Camera) ------------------------------------------------
    void Register(Renderer& r);
    void Unregister(Renderer& r);
    void Register(Camera& c);
    void Unregister(Camera& c);
    const std::vector<Camera*>& cameras() const { return _cameras; }
    /// Screen-space layers drawn over every camera, in the order added; the source must stay
    /// alive until removed.
    void AddOverlaySource(OverlaySource& source);
    void RemoveOverlaySource(OverlaySource& source);
    const std::vector<Renderer*>& renderers() const { return _renderers; }

    struct Impl;

private:
    void LogFrameTimes(double now);

    std::unique_ptr<Impl> _impl;
    std::vector<Renderer*> _renderers;
    std::vector<Camera*> _cameras;
    std::vector<OverlaySource*> _overlaySources;
    RenderStats _stats;
    int _frames = 0;
    bool _present = true;
    bool _drawEachFrame = true;
    bool _latePresent = false;
    bool _presentPending = false; ///< the last frame waits in the window's back buffer
    int _samples = 0;
    float _renderScale = 1.0f;
    bool _frameLog = false;
    float _frameLogInterval = 5.0f;
    double _frameLogStart = -1, _lastFrameStart = -1;
    static constexpr int kFrameSamples = 1024;
    static constexpr float kLongFrameMs = 100.0f;
    std::array<float, kFrameSamples> _frameTimes{};
    std::array<float, kFrameSamples> _sortScratch{};
    int _frameSampleCount = 0;
    double _cpuAccum = 0;
    /// The last logged frame's render time, ms: building and issuing its draws, then presenting.
    struct RenderSplit {
        double drawMs = 0, presentMs = 0;
    } _previousRender;
};

} // namespace engine
