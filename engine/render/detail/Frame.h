#pragma once
// Internal: one frame as the render system hands it to a backend. Everything here is already
// resolved (matrices, property values, dynamic geometry), so backends only issue draws.
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/detail/SkySplit.h"

#include <cstdint>
#include <vector>

namespace engine::detail {

enum class Program : uint8_t { Toon, Outline, Unlit, Water, Sprite, BlobShadow, Sky, Count };

/// Values one draw reads, resolved from the renderer's block, its material and the globals.
struct DrawUniforms {
    Color color{1, 1, 1, 1};
    Color glowColor{1, 0.95f, 0.7f, 1};
    /// Alpha 0: a deep shade of the surface's own colour; alpha 1: exactly this colour.
    Color outlineColor{0.12f, 0.1f, 0.22f, 0};
    /// Alpha 0: the water's deep tone is a shade of its own colour.
    Color deepColor{0.1f, 0.35f, 0.7f, 0};
    float strength = 0;      ///< glow 0..1
    float outlineWidth = 0;  ///< metres the hull grows
    float outlinePixels = 0; ///< 1: the hull keeps to the frame's outline pixel range
    float pattern = 0;       ///< tile size in metres of the two-shade pattern on upward faces; 0: none
    float wave = 0;          ///< metres a flag's free end sways; 0: still
    float gloss = 1;         ///< strength of the crisp highlight (0: none, e.g. far hills)
    /// 1: the texture is a font atlas and the vertices carry an outline (see Font::texture()).
    float textOutline = 0;
    bool operator==(const DrawUniforms&) const = default;
};

/// Scene-wide values, the same for every draw of a frame.
struct FrameGlobals {
    Color shade, dark, top, outline2, bright;
    float width1 = 0, width2 = 0, brightness = 1, time = 0;
    Vector3 sunDirection;
    float ambient = 0.15f;
    /// Outline width range in pixels at a 1080-pixel short side (min, max); max 0: the widths
    /// stay in metres.
    float outlinePixelMin = 0, outlinePixelMax = 0;
};

struct DrawPass {
    Program program = Program::Toon;
    const Mesh* mesh = nullptr;         ///< null: a range of the frame's dynamic geometry
    const Texture2D* texture = nullptr; ///< null: white
    uint32_t firstIndex = 0, indexCount = 0;
    bool blend = false;
    bool cullFront = false; ///< outline hulls draw their back faces
    bool cull = true;
    bool depthWrite = true;
    bool depthTest = true; ///< off: drawn over whatever is already there
    Matrix4x4 model;
    Matrix4x4 normalMatrix;
    DrawUniforms uniforms;
    uint64_t sortKey = 0;
    uint32_t sequence = 0; ///< submission order, the tie-break of the sort
    uint32_t features = 0; ///< the program's variant (ShaderFeature bits)
    float distance = 0;    ///< from the camera, for back-to-front order
};

struct CameraPass {
    Matrix4x4 view, projection;
    Vector3 position;
    Color clearColor;
    const Material* sky = nullptr; ///< null: solid clear colour
    std::array<SkyRegion, 2> skyRegions{}; ///< where the sky is drawn, each with its program variant
    bool skySun = false;                   ///< the sun's disc or glow can show in this view
    bool overlay = false;          ///< screen-space layer: no clear, no depth test
    size_t firstPass = 0, passCount = 0;
};

struct FrameData {
    int width = 1, height = 1;
    /// The world cameras' target: `width` x `height` at the render scale (the same at 1). The
    /// overlay draws at `width` x `height` over the world stretched to it.
    int worldWidth = 1, worldHeight = 1;
    int samples = 0; ///< multisampling of the offscreen framebuffer (0: none)
    /// Drawn straight into the window's back buffer (a frame only shown, never read back):
    /// no offscreen clear and no copy to the window. Otherwise into the offscreen framebuffer.
    bool toWindow = false;
    /// The window holds the last frame, waiting for its late present: it is shown just before
    /// the stretched world is copied into the window (a scaled frame drawn to the window only).
    bool showWaitingBeforeCompose = false;
    FrameGlobals globals;
    std::vector<CameraPass> cameras;
    std::vector<DrawPass> passes;
    std::vector<Vertex> dynamicVertices; ///< world space
    std::vector<uint32_t> dynamicIndices;
    /// The world cameras draw into a target of their own, stretched over the frame before the
    /// overlay draws (a render scale below 1 and a world camera to draw).
    bool scaled() const {
        return (worldWidth != width || worldHeight != height) && !cameras.empty() && !cameras.front().overlay;
    }
};

/// Counts state changes the way a GL driver would see them; the backends skip redundant ones.
struct StateTracker {
    int changes = 0;
    int program = -1, blend = -1, cull = -1, depthWrite = -1, depthTest = -1;
    const void* geometry = reinterpret_cast<const void*>(-1);
    const void* texture = reinterpret_cast<const void*>(-1);
    void Reset() { *this = StateTracker{}; }
    template <class T, class U> bool Change(T& current, U next) {
        if (current == static_cast<T>(next)) return false;
        current = static_cast<T>(next);
        ++changes;
        return true;
    }
};

/// A program variant with the state a frame draws it in. A GL driver may build its pipeline
/// only when a draw first uses the pair (Mesa's software rasteriser compiles for tens of
/// milliseconds), so preparing the pairs at load time spares a later frame the wait.
struct PipelineState {
    Program program = Program::Toon;
    uint32_t features = 0;
    bool blend = false, depthWrite = true, depthTest = true;
    const Texture2D* texture = nullptr; ///< null: white
    /// Into the target a world drawn below full resolution goes to, not the window: its pixel
    /// formats differ, and the driver builds each pipeline per format.
    bool scaledWorld = false;
};

/// What the render system asks of a GPU (or of nothing, for the headless twin).
class Backend {
public:
    virtual ~Backend() = default;
    virtual bool hasGpu() const = 0;
    virtual void BeginFrame(const FrameData& frame) = 0;
    virtual void BeginCamera(const FrameData& frame, const CameraPass& camera) = 0;
    /// `features`: the variant (ShaderFeature bits within the program's own).
    virtual void UseProgram(Program p, uint32_t features) = 0;
    virtual void SetBlend(bool on) = 0;
    virtual void SetCull(int mode) = 0; ///< 0 none, 1 back faces, 2 front faces
    virtual void SetDepthWrite(bool on) = 0;
    virtual void SetDepthTest(bool on) = 0;
    virtual void BindGeometry(const Mesh* mesh) = 0; ///< null: the dynamic buffers
    virtual void BindTexture(const Texture2D* texture) = 0;
    virtual void Draw(const CameraPass& camera, const DrawPass& pass) = 0;
    /// Fills `region` of the screen with the camera's sky (the sky program in use).
    virtual void DrawSky(const FrameData& frame, const CameraPass& camera, const SkyRegion& region) = 0;
    virtual void EndFrame() = 0;
    /// Makes the driver build `state`'s pipeline by a draw that covers no pixel; between frames.
    virtual void Prepare(const PipelineState& state) = 0;
    /// Makes the driver build the stretch of a world drawn below full resolution into the
    /// window, by a real copy of a few pixels into the back buffer: between frames, with no
    /// frame waiting to be shown (the next frame draws over them).
    virtual void PrepareScaledCompose() {}
    virtual void Present() = 0;
    /// Hands the frame's commands to the driver without waiting for them (a threaded software
    /// rasteriser starts on them).
    virtual void Flush() = 0;
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
};

class NullBackend final : public Backend {
public:
    bool hasGpu() const override { return false; }
    void BeginFrame(const FrameData&) override {}
    void BeginCamera(const FrameData&, const CameraPass&) override {}
    void UseProgram(Program, uint32_t) override {}
    void SetBlend(bool) override {}
    void SetCull(int) override {}
    void SetDepthWrite(bool) override {}
    void SetDepthTest(bool) override {}
    void BindGeometry(const Mesh*) override {}
    void BindTexture(const Texture2D*) override {}
    void Draw(const CameraPass&, const DrawPass&) override {}
    void DrawSky(const FrameData&, const CameraPass&, const SkyRegion&) override {}
    void EndFrame() override {}
    void Prepare(const PipelineState&) override {}
    void Present() override {}
    void Flush() override {}
    bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
};

/// The OpenGL 3.3 / ES 3 backend; null with `error` set if it cannot start.
std::unique_ptr<Backend> CreateGlBackend(engine::Window& window, std::string& error);

} // namespace engine::detail
