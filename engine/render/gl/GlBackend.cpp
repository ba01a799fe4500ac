// OpenGL 3.3 core / OpenGL ES 3.0 backend: programs, GPU copies of meshes and textures, the
// offscreen framebuffer every frame is drawn into, and the read-back for screenshots.
#include "engine/core/Log.h"
#include "engine/render/Window.h"
#include "engine/render/detail/Frame.h"
#include "engine/render/detail/GpuRelease.h"
#include "engine/render/detail/Mipmaps.h"
#include "engine/render/detail/ShaderFeatures.h"
#include "engine/render/gl/GlShaders.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <epoxy/gl.h>
#include <string>

namespace engine::detail {

namespace {

// Starts at 1 because epoch 0 means no backend. Each backend takes the next number in Init, so ids
// that an earlier backend left in a mesh or texture slot do not match and are not used.
uint32_t g_nextEpoch = 1;

/// An offscreen colour and depth target; multisampled, with the plain copy it resolves into.
struct Target {
    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    GLuint resolveFbo = 0, resolveRb = 0; ///< only when multisampling
    int width = 0, height = 0, samples = 0;
    // The framebuffer to read from. For a multisampled target it holds the picture only after
    // Resolve has run.
    GLuint shown() const { return resolveFbo ? resolveFbo : fbo; }
};

// One linked program variant: its uniform locations and a record of what was last sent to it. A
// location of -1 means the variant does not use that uniform, and the setters below skip it.
struct ProgramInfo {
    GLuint id = 0;
    GLint model = -1, normalMatrix = -1, view = -1, projection = -1, color = -1, glowColor = -1,
          strength = -1, outlineColor = -1, outlineWidth = -1, deepColor = -1, dark = -1, top = -1,
          bright = -1, brightness = -1, sun = -1, camera = -1, ambient = -1, time = -1, texture = -1,
          inverseViewProjection = -1, skyBottom = -1, skyHorizon = -1, skyTop = -1, pattern = -1, wave = -1,
          viewport = -1, outlinePixels = -1, renderScale = -1, clouds = -1, gloss = -1, skyCorners = -1;
    // The value of _cameraStamp when the camera values were last sent. 0 matches no camera at
    // first, since BeginCamera counts up before a program is used with it.
    uint32_t cameraStamp = 0;
    // GL keeps uniform values with the program, so these stay true while other programs are in
    // use.
    DrawUniforms last;
    bool hasLast = false;
};

void SetColor(GLint loc, const Color& c) {
    if (loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
}
void SetVec3(GLint loc, const Vector3& v) {
    if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
}
void SetFloat(GLint loc, float f) {
    if (loc >= 0) glUniform1f(loc, f);
}
// Sent without transposing, so GL reads the 16 floats column by column.
void SetMatrix(GLint loc, const Matrix4x4& m) {
    if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, m.m);
}

// Draws frames with OpenGL and owns every GL object it makes. A frame runs BeginFrame, then for
// each camera BeginCamera followed by UseProgram, state, geometry, texture and Draw or DrawSky,
// then EndFrame and Present. GL state carries over between these calls, so their order matters.
// Meshes and textures are uploaded when first bound and again when their version changes; they
// find their copies through a slot holding an id, an epoch and a version.
class GlBackend final : public Backend {
public:
    explicit GlBackend(Window& window) : _window(window), _es(window.api() == GraphicsApi::OpenGLES3) {}

    // The deletes need this window's context, so it is made current first. The hooks are cleared
    // only if they still point here, since a newer backend may have installed its own; once they
    // are cleared, meshes and textures that outlive this backend release nothing.
    ~GlBackend() override {
        GpuReleaseHooks& h = ReleaseHooks();
        if (h.backend == this) h = GpuReleaseHooks{};
        _window.MakeCurrent();
        for (auto& variants : _programs)
            for (auto& p : variants)
                if (p.id) glDeleteProgram(p.id);
        for (auto& m : _meshes)
            if (m.vao) DeleteMesh(m);
        for (GLuint t : _textures)
            if (t) glDeleteTextures(1, &t);
        // GL ignores the name 0 in these deletes, so this also works after Init stopped half-way.
        GLuint vaos[3] = {_dynamicVao, _emptyVao, _prepareVao};
        glDeleteVertexArrays(3, vaos);
        GLuint bufs[4] = {_dynamicVbo, _dynamicIbo, _prepareVbo, _prepareIbo};
        glDeleteBuffers(4, bufs);
        DeleteTarget(_frame);
        DeleteTarget(_world);
        DeleteTarget(_prepareWorld);
        if (_white) glDeleteTextures(1, &_white);
    }

    // Builds the programs and the fixed GL objects, then installs the release hooks. It returns
    // false with a reason in `error`; the destructor then cleans up what was made. It does not
    // make the context current itself, so the window's context must already be.
    bool Init(std::string& error) {
        // Every variant now, so no draw ever waits for a compile.
        for (size_t i = 0; i < glsl::kPrograms.size(); ++i) {
            const auto& src = glsl::kPrograms[i];
            const uint32_t mask = FeatureMask(static_cast<Program>(i));
            // Indexed directly by feature bits, which leaves gaps: the water's only bit is 512, so
            // it gets 513 slots, of which 0 and 512 are built.
            _programs[i].resize(mask + 1);
            for (uint32_t f = 0; f <= mask; ++f) {
                if (!IsVariant(static_cast<Program>(i), f)) continue;
                if (!Build(_programs[i][f], src.vertex, src.fragment, glsl::FeatureDefines(f), error)) {
                    // The right side is put together before the assignment, so the driver's log is
                    // still there to end the message.
                    error = std::string("the ") + src.name + " shader" +
                            (f ? " (" + glsl::FeatureDefines(f) + ")" : std::string()) +
                            " does not build: " + error;
                    return false;
                }
            }
        }
        glGenVertexArrays(1, &_dynamicVao);
        // Holds no attributes. The core profile needs some vertex array bound even when the shader
        // makes its own vertices.
        glGenVertexArrays(1, &_emptyVao);
        glGenBuffers(1, &_dynamicVbo);
        glGenBuffers(1, &_dynamicIbo);
        glBindVertexArray(_dynamicVao);
        glBindBuffer(GL_ARRAY_BUFFER, _dynamicVbo);
        // The index buffer binding is stored in the bound vertex array, so later binding
        // _dynamicVao is enough to reach _dynamicIbo.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _dynamicIbo);
        SetupAttributes();
        // One degenerate indexed triangle in the vertex layout of every mesh, for Prepare.
        glGenVertexArrays(1, &_prepareVao);
        glGenBuffers(1, &_prepareVbo);
        glGenBuffers(1, &_prepareIbo);
        glBindVertexArray(_prepareVao);
        // All three corners share one zero position, so the triangle has no area.
        const Vertex corners[3]{};
        const uint32_t indices[3] = {0, 1, 2};
        glBindBuffer(GL_ARRAY_BUFFER, _prepareVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _prepareIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
        SetupAttributes();
        // Unbound so that a later index buffer bind does not change the prepared vertex array.
        glBindVertexArray(0);
        const uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &_white);
        glBindTexture(GL_TEXTURE_2D, _white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        // The default minifying filter expects mipmaps, and with this single level the texture
        // would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        _epoch = g_nextEpoch++;
        GpuReleaseHooks& h = ReleaseHooks();
        h.backend = this;
        h.epoch = _epoch;
        // A lambda without captures converts to a plain function pointer; the backend comes back
        // through the void pointer.
        h.mesh = [](void* b, uint32_t id) { static_cast<GlBackend*>(b)->ReleaseMesh(id); };
        h.texture = [](void* b, uint32_t id) { static_cast<GlBackend*>(b)->ReleaseTexture(id); };
        if (GLenum e = glGetError(); e != GL_NO_ERROR) {
            error = "GL error " + std::to_string(e) + " while starting the renderer";
            return false;
        }
        return true;
    }

    bool hasGpu() const override { return true; }

    // Picks the target and uploads the geometry shared by the frame's cameras. A scaled frame
    // starts in _world, an unscaled one in the window or in _frame. The address of frame.globals
    // is kept, so the frame must stay alive until its drawing is done.
    void BeginFrame(const FrameData& frame) override {
        _window.MakeCurrent();
        _toWindow = frame.toWindow;
        // At a render scale below 1 the world cameras draw into the smaller world target, which
        // is stretched over the frame before the overlay draws at full resolution.
        _scaled = frame.scaled();
        // Waits for ComposeWorld, the first point at which a scaled frame touches the window's
        // back buffer.
        _showWaiting = _scaled && frame.showWaitingBeforeCompose;
        _composed = false;
        _frameWidth = frame.width;
        _frameHeight = frame.height;
        if (_scaled) {
            EnsureTarget(_world, frame.worldWidth, frame.worldHeight, frame.samples);
            // Single-sampled: the stretched world is copied into it, and the overlay is flat.
            if (!_toWindow) EnsureTarget(_frame, frame.width, frame.height, 0);
            BindTarget(_world.fbo, frame.worldWidth, frame.worldHeight);
        } else if (_toWindow) {
            BindTarget(0, frame.width, frame.height);
        } else {
            EnsureTarget(_frame, frame.width, frame.height, frame.samples);
            BindTarget(_frame.fbo, frame.width, frame.height);
        }
        if (frame.cameras.empty() || frame.cameras.front().overlay) {
            // No camera clears this frame: start from black rather than the last frame.
            glDepthMask(GL_TRUE);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        glEnable(GL_DEPTH_TEST);
        // Fragments at the same depth as what is already drawn pass too.
        glDepthFunc(GL_LEQUAL);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Meshes wind clockwise seen from outside (left-handed space with no mirroring).
        glFrontFace(GL_CW);
        // Upload the dynamic geometry of all cameras at once (orphaning the old storage).
        glBindVertexArray(_dynamicVao);
        const size_t vbytes = frame.dynamicVertices.size() * sizeof(Vertex);
        const size_t ibytes = frame.dynamicIndices.size() * sizeof(uint32_t);
        glBindBuffer(GL_ARRAY_BUFFER, _dynamicVbo);
        // Grows to twice the need and does not shrink: 1000 bytes into a 600-byte buffer makes it
        // 2000, so a later 1500 fits without growing.
        if (vbytes > _dynamicVboSize) _dynamicVboSize = vbytes * 2;
        // Passing null gives the buffer fresh storage, so the driver need not wait for draws still
        // reading the old one.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_dynamicVboSize), nullptr, GL_STREAM_DRAW);
        if (vbytes)
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes),
                            frame.dynamicVertices.data());
        // No bind is needed here: _dynamicVao, bound above, brings _dynamicIbo with it. With
        // another vertex array bound, this would overwrite that one's indices.
        if (ibytes > _dynamicIboSize) _dynamicIboSize = ibytes * 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_dynamicIboSize), nullptr,
                     GL_STREAM_DRAW);
        if (ibytes)
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes),
                            frame.dynamicIndices.data());
        _globals = &frame.globals;
        // Both are cleared so that the first BeginCamera does not send values to a program Prepare
        // or the last frame left behind, nor follow a pointer into an old frame.
        _current = nullptr;
        _camera = nullptr;
    }

    // Starts a camera's draws. World cameras clear colour and depth; overlay cameras keep what is
    // there. The camera is kept by address and must outlive its draws.
    void BeginCamera(const FrameData&, const CameraPass& camera) override {
        // The first overlay camera ends the scaled world. This must come before its draws, which
        // the stretched copy would cover, and before ApplyCamera, which reads the new target's
        // size.
        if (camera.overlay && _scaled && !_composed) ComposeWorld();
        // A new stamp makes each program send the camera values again when it is next used.
        ++_cameraStamp;
        _camera = &camera;
        // glClear obeys the depth mask, which an earlier draw may have turned off; the depth would
        // then not be cleared.
        glDepthMask(GL_TRUE);
        if (camera.overlay) {
            glDisable(GL_DEPTH_TEST); // the layer draws in order, over everything
        } else {
            glEnable(GL_DEPTH_TEST);
            glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        // Re-apply camera uniforms to the program in use.
        if (_current) ApplyCamera(*_current);
    }

    // Bits the program does not have are dropped. The rest must form a variant that IsVariant
    // accepts, because the other slots hold program 0.
    void UseProgram(Program p, uint32_t features) override {
        // The pointer stays valid because the variant lists are not resized after Init.
        _current = &_programs[static_cast<size_t>(p)][features & FeatureMask(p)];
        glUseProgram(_current->id);
        ApplyCamera(*_current);
    }

    void SetBlend(bool on) override { on ? glEnable(GL_BLEND) : glDisable(GL_BLEND); }
    // Mode 0 draws both sides, 2 drops front faces, and other values drop back faces. Front means
    // clockwise, as set in BeginFrame.
    void SetCull(int mode) override {
        if (mode == 0) {
            glDisable(GL_CULL_FACE);
            return;
        }
        glEnable(GL_CULL_FACE);
        glCullFace(mode == 2 ? GL_FRONT : GL_BACK);
    }
    void SetDepthWrite(bool on) override { glDepthMask(on ? GL_TRUE : GL_FALSE); }
    void SetDepthTest(bool on) override { on ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST); }

    // Null selects the geometry BeginFrame uploaded. A mesh may be uploaded here, on its first use
    // or after a change.
    void BindGeometry(const Mesh* mesh) override {
        if (!mesh) {
            glBindVertexArray(_dynamicVao);
            return;
        }
        glBindVertexArray(MeshVao(*mesh));
    }

    void BindTexture(const Texture2D* texture) override {
        // Unit 0 is made active first, because TextureId binds to the active unit while uploading;
        // it is also the unit Build gives the sampler.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture ? TextureId(*texture) : _white);
    }

    // Draws a range of the bound geometry with the program from the last UseProgram, which must
    // have run before. The matrices are sent every time.
    void Draw(const CameraPass&, const DrawPass& pass) override {
        ProgramInfo& p = *_current;
        SetMatrix(p.model, pass.model);
        SetMatrix(p.normalMatrix, pass.normalMatrix);
        // The values are compared per program, so switching between two programs does not force
        // either to send unchanged values again.
        if (!p.hasLast || !(p.last == pass.uniforms)) {
            const DrawUniforms& u = pass.uniforms;
            SetColor(p.color, u.color);
            SetColor(p.glowColor, u.glowColor);
            SetFloat(p.strength, u.strength);
            SetColor(p.outlineColor, u.outlineColor);
            SetFloat(p.outlineWidth, u.outlineWidth);
            SetColor(p.deepColor, u.deepColor);
            SetFloat(p.pattern, u.pattern);
            SetFloat(p.wave, u.wave);
            SetFloat(p.gloss, u.gloss);
            p.last = u;
            p.hasLast = true;
        }
        // GL takes the start as a byte offset into the index buffer: firstIndex 6 becomes 24.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(pass.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<uintptr_t>(pass.firstIndex) * sizeof(uint32_t)));
    }

    // Fills one region of the sky. The corners go in as uniforms, and a fan of 4 corners gives 2
    // triangles. camera.sky must be set, and the sky program must be in use.
    void DrawSky(const FrameData&, const CameraPass& camera, const SkyRegion& region) override {
        ProgramInfo& p = *_current;
        const Matrix4x4 inv = (camera.projection * camera.view).inverse();
        SetMatrix(p.inverseViewProjection, inv);
        const Material& m = *camera.sky;
        SetColor(p.skyBottom, m.GetColor("_SkyBottom"));
        SetColor(p.skyHorizon, m.GetColor("_SkyHorizon"));
        SetColor(p.skyTop, m.GetColor("_SkyTop"));
        SetFloat(p.clouds, m.GetFloat("_Clouds"));
        // The corners are passed as one run of floats, which needs Vector2 to have no padding.
        static_assert(sizeof(Vector2) == 2 * sizeof(float));
        if (p.skyCorners >= 0) glUniform2fv(p.skyCorners, region.count, &region.corners[0].x);
        // This stays bound afterwards, so BindGeometry must run before the next Draw.
        glBindVertexArray(_emptyVao);
        glDrawArrays(GL_TRIANGLE_FAN, 0, region.count);
    }

    void EndFrame() override {
        glBindVertexArray(0);
        // Reached without a compose when the frame has no overlay camera.
        if (_scaled && !_composed) ComposeWorld();
        // Multisampled: resolve into the plain framebuffer read by Present/ReadPixels.
        if (!_scaled && !_toWindow) Resolve(_frame);
        // glGetError comes first so that the error is cleared even once reporting has stopped.
        // Only the first failing frame is logged, or a lasting error would fill the log.
        if (GLenum e = glGetError(); e != GL_NO_ERROR && !_reportedError) {
            _reportedError = true;
            Log::Error("Renderer: GL error " + std::to_string(e) + " while drawing a frame");
        }
    }

    // Draws once with the given state so that the driver builds what it needs before a real frame
    // asks for it. It changes the framebuffer, program and camera, so it belongs between frames;
    // BeginFrame sets these again.
    void Prepare(const PipelineState& state) override {
        _window.MakeCurrent();
        // With no camera, the ApplyCamera call inside UseProgram returns at once.
        _camera = nullptr; // the last frame's camera uniforms stay as they are
        // Into the window's framebuffer, as a shown frame draws, or into a target of the scaled
        // world's formats: the formats are part of the pipeline. The scissor box is empty, so
        // no pixel is touched.
        if (state.scaledWorld) {
            // Made on the first call; later calls find the same size and return.
            EnsureTarget(_prepareWorld, 1, 1, 0);
            glBindFramebuffer(GL_FRAMEBUFFER, _prepareWorld.fbo);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 0, 0);
        UseProgram(state.program, state.features);
        state.depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        SetBlend(state.blend);
        SetDepthWrite(state.depthWrite);
        SetCull(0);
        BindTexture(state.texture);
        // Vertices as frames feed them (the driver builds its vertex path for the layout too);
        // the sky makes its own from the vertex index.
        if (state.program == Program::Sky) {
            glBindVertexArray(_emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        } else {
            glBindVertexArray(_prepareVao);
            glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
        }
        glBindVertexArray(0);
        // The scissor test also limits clears and blits, so leaving the empty box on would blank
        // the next frame's.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
    }

    // Runs the stretched copy of ComposeWorld once in small, one pixel onto 2x2 of the window's
    // back buffer, so that the driver has that path ready.
    void PrepareScaledCompose() override {
        _window.MakeCurrent();
        EnsureTarget(_prepareWorld, 1, 1, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _prepareWorld.shown());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Stretched, as the compose is: a same-size copy takes another path in the driver.
        glBlitFramebuffer(0, 0, 1, 1, 0, 0, 2, 2, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void Flush() override { glFlush(); }

    // Shows the finished frame. One drawn offscreen is first stretched to the window's drawable
    // size, which may differ from its own; EndFrame must have resolved it before.
    void Present() override {
        if (_toWindow) {
            _window.Present();
            return;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _frame.shown());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        const int w = _window.drawableWidth(), h = _window.drawableHeight();
        glBlitFramebuffer(0, 0, _frame.width, _frame.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, _frame.fbo);
        _window.Present();
    }

    // Reads the offscreen frame, and returns false if none has been made. Frames drawn straight to
    // the window do not touch _frame, so the result is then the last offscreen one.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override {
        if (!_frame.fbo) return false;
        _window.MakeCurrent();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _frame.shown());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        width = _frame.width;
        height = _frame.height;
        rgba.resize(static_cast<size_t>(width) * height * 4);
        // GL's rows land here first and are copied in reverse: with a height of 3, image row 0
        // comes from GL row 2.
        std::vector<uint8_t> raw(rgba.size());
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        const size_t row = static_cast<size_t>(width) * 4;
        for (int y = 0; y < height; ++y) // GL rows run bottom to top; images top to bottom
            std::memcpy(&rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(height - 1 - y) * row],
                        row);
        return glGetError() == GL_NO_ERROR;
    }

private:
    // A vao of 0 marks an entry whose id is free.
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
    };

    // Compiles one shader from three joined strings. The defines stand before the body so that its
    // conditions see them. On failure the shader is deleted, `out` is left alone and `error` gets
    // the log.
    bool Compile(GLenum type, const char* body, const std::string& defines, GLuint& out, std::string& error) {
        const char* parts[3] = {_es ? glsl::kEsPrefix : glsl::kDesktopPrefix, defines.c_str(), body};
        GLuint s = glCreateShader(type);
        glShaderSource(s, 3, parts, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            error = log;
            glDeleteShader(s);
            return false;
        }
        out = s;
        return true;
    }

    // Links one variant and looks up its uniforms. If linking fails, p.id stays set and the
    // destructor deletes the program.
    bool Build(ProgramInfo& p, const char* vs, const char* fs, const std::string& defines,
               std::string& error) {
        GLuint v = 0, f = 0;
        if (!Compile(GL_VERTEX_SHADER, vs, defines, v, error)) return false;
        if (!Compile(GL_FRAGMENT_SHADER, fs, defines, f, error)) {
            glDeleteShader(v);
            return false;
        }
        p.id = glCreateProgram();
        glAttachShader(p.id, v);
        glAttachShader(p.id, f);
        glLinkProgram(p.id);
        // The shaders are still attached, so GL only marks them here and frees them along with the
        // program.
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
            error = log;
            return false;
        }
        // Gives -1 for a name the variant lacks or the compiler dropped, as happens when a feature
        // is left out.
        auto loc = [&](const char* n) { return glGetUniformLocation(p.id, n); };
        p.model = loc("uModel");
        p.normalMatrix = loc("uNormalMatrix");
        p.view = loc("uView");
        p.projection = loc("uProjection");
        p.color = loc("uColor");
        p.glowColor = loc("uGlowColor");
        p.strength = loc("uStrength");
        p.outlineColor = loc("uOutlineColor");
        p.outlineWidth = loc("uOutlineWidth");
        p.deepColor = loc("uDeepColor");
        p.dark = loc("uDarkColor");
        p.top = loc("uTopColor");
        p.bright = loc("uBrightColor");
        p.brightness = loc("uBrightness");
        p.sun = loc("uSunDirection");
        p.camera = loc("uCameraPosition");
        p.ambient = loc("uAmbient");
        p.time = loc("uTime");
        p.texture = loc("uTexture");
        p.inverseViewProjection = loc("uInverseViewProjection");
        p.skyBottom = loc("uSkyBottom");
        p.skyHorizon = loc("uSkyHorizon");
        p.skyTop = loc("uSkyTop");
        p.pattern = loc("uPattern");
        p.wave = loc("uWave");
        p.viewport = loc("uViewport");
        p.outlinePixels = loc("uOutlinePixels");
        p.renderScale = loc("uRenderScale");
        p.clouds = loc("uClouds");
        p.gloss = loc("uGloss");
        p.skyCorners = loc("uSkyCorners");
        // glUniform acts on the program in use. The sampler's unit is stored in the program, so
        // setting it once is enough.
        glUseProgram(p.id);
        if (p.texture >= 0) glUniform1i(p.texture, 0);
        glUseProgram(0);
        return true;
    }

    // Camera and frame-wide values, once per program per camera.
    void ApplyCamera(ProgramInfo& p) {
        // Two programs that take turns within one camera each send these values once. There is no
        // camera while Prepare runs.
        if (!_camera || p.cameraStamp == _cameraStamp) return;
        p.cameraStamp = _cameraStamp;
        SetMatrix(p.view, _camera->view);
        SetMatrix(p.projection, _camera->projection);
        SetVec3(p.camera, _camera->position);
        const FrameGlobals& g = *_globals;
        SetColor(p.dark, g.dark);
        SetColor(p.top, g.top);
        SetColor(p.bright, g.bright);
        SetFloat(p.brightness, g.brightness);
        SetVec3(p.sun, g.sunDirection);
        SetFloat(p.ambient, g.ambient);
        SetFloat(p.time, g.time);
        // The target drawn into: outline widths and the water's pixel footprint keep their size
        // on screen at any render scale.
        if (p.viewport >= 0)
            glUniform2f(p.viewport, static_cast<float>(_viewWidth), static_cast<float>(_viewHeight));
        // A world 540 high in a frame of 1080 gives 0.5; after the compose the target has the
        // frame's height and this is 1. The max avoids dividing by zero.
        if (p.renderScale >= 0)
            glUniform1f(p.renderScale, static_cast<float>(_viewHeight) / static_cast<float>(std::max(_frameHeight, 1)));
        if (p.outlinePixels >= 0) glUniform2f(p.outlinePixels, g.outlinePixelMin, g.outlinePixelMax);
    }

    // Writes the layout of Vertex into the bound vertex array, reading from the bound
    // GL_ARRAY_BUFFER, so both must be bound first. The numbers 0 to 4 have to agree with the
    // shaders' input locations.
    static void SetupAttributes() {
        const GLsizei stride = sizeof(Vertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, color)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, outlineNormal)));
    }

    // Returns the mesh's vertex array, making or refreshing the GPU copy if needed, and leaves it
    // bound. Ids are positions in _meshes plus one, so 0 can mean no copy.
    GLuint MeshVao(const Mesh& mesh) {
        Mesh::GpuSlot& slot = mesh.gpuSlot();
        if (slot.epoch != _epoch || slot.id == 0) {
            uint32_t id;
            // Ids of dead meshes are used again, which keeps the list from growing as meshes come
            // and go.
            if (!_freeMeshes.empty()) {
                id = _freeMeshes.back();
                _freeMeshes.pop_back();
            } else {
                _meshes.emplace_back();
                id = static_cast<uint32_t>(_meshes.size());
            }
            GpuMesh& g = _meshes[id - 1];
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            SetupAttributes();
            // Version 0 notes that nothing is uploaded yet, so the test below fills the buffers of
            // a mesh whose version is not 0.
            slot = {id, _epoch, 0};
        }
        GpuMesh& g = _meshes[slot.id - 1];
        // Bound before the upload, because the index data goes to whichever index buffer the bound
        // vertex array holds.
        glBindVertexArray(g.vao);
        if (slot.version != mesh.version()) {
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                         mesh.vertices.data(), GL_STATIC_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
                         GL_STATIC_DRAW);
            slot.version = mesh.version();
        }
        return g.vao;
    }

    // Works as MeshVao does, with a slot, a reused id and a version, and leaves the texture bound.
    // The filter and wrap settings are applied only on upload, so a changed filterLinear shows
    // once the version changes too.
    GLuint TextureId(const Texture2D& tex) {
        Texture2D::GpuSlot& slot = tex.gpuSlot();
        if (slot.epoch != _epoch || slot.id == 0) {
            uint32_t id;
            if (!_freeTextures.empty()) {
                id = _freeTextures.back();
                _freeTextures.pop_back();
            } else {
                _textures.push_back(0);
                id = static_cast<uint32_t>(_textures.size());
            }
            glGenTextures(1, &_textures[id - 1]);
            slot = {id, _epoch, 0};
        }
        GLuint t = _textures[slot.id - 1];
        glBindTexture(GL_TEXTURE_2D, t);
        if (slot.version != tex.version()) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex.width(), tex.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         tex.pixels().data());
            const GLint filter = tex.filterLinear ? GL_LINEAR : GL_NEAREST;
            // Nearest filtering reads level 0 only; linear minifies from the whole chain.
            GLint levels = 0;
            if (tex.filterLinear) {
                const uint8_t* level = tex.pixels().data();
                int w = tex.width(), h = tex.height();
                // Halves until both sides are 1: 8x2 gives 4x1, 2x1 and 1x1, so levels ends at 3.
                for (int i = 1; w > 1 || h > 1; ++i) {
                    // The two buffers take turns, because each level is read while the next is
                    // written: level 1 goes to buffer 1, level 2 from there to buffer 0.
                    std::vector<uint8_t>& next = _mipScratch[i % 2];
                    HalveRgba8(level, w, h, next, w, h);
                    glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
                    level = next.data();
                    levels = i;
                }
            }
            // Tells GL where the chain ends. Without it, a texture with only level 0 or with old
            // levels from a larger image could count as incomplete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                            tex.filterLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            slot.version = tex.version();
        }
        return t;
    }

    static void DeleteMesh(GpuMesh& g) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        // Zeroing the entry marks it free for ReleaseMesh and the destructor.
        g = {};
    }

    // Reached through the hook when a mesh dies. An unknown or already released id is ignored;
    // otherwise it could enter the free list twice and be given to two meshes.
    void ReleaseMesh(uint32_t id) {
        if (id == 0 || id > _meshes.size() || !_meshes[id - 1].vao) return;
        DeleteMesh(_meshes[id - 1]);
        _freeMeshes.push_back(id);
    }

    void ReleaseTexture(uint32_t id) {
        if (id == 0 || id > _textures.size() || !_textures[id - 1]) return;
        glDeleteTextures(1, &_textures[id - 1]);
        // The 0 marks the entry as released, so a second call for this id returns early.
        _textures[id - 1] = 0;
        _freeTextures.push_back(id);
    }

    // Also records the size, which ApplyCamera sends to the shaders, so a target that cameras draw
    // into should be bound through here.
    void BindTarget(GLuint fbo, int w, int h) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, w, h);
        _viewWidth = w;
        _viewHeight = h;
    }

    /// Stretches the world target over the frame (the window, or the full-size target) with
    /// linear filtering; what follows (the overlay) draws at full resolution.
    void ComposeWorld() {
        // Set so that a second overlay camera or EndFrame does not compose again and cover the
        // overlay.
        _composed = true;
        // GL does not stretch straight from a multisampled framebuffer, so the samples are
        // resolved at full world size first.
        Resolve(_world);
        if (_showWaiting) { // the last frame leaves the back buffer this frame composes into
            _window.Present();
            _showWaiting = false;
        }
        const GLuint into = _toWindow ? 0 : _frame.fbo;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _world.shown());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, into);
        glBlitFramebuffer(0, 0, _world.width, _world.height, 0, 0, _frameWidth, _frameHeight, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        // Gives the overlay the frame's full viewport in place of the world's smaller one.
        BindTarget(into, _frameWidth, _frameHeight);
    }

    /// A multisampled target into its plain copy (same size; nothing for a plain target).
    static void Resolve(const Target& t) {
        if (!t.resolveFbo) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.resolveFbo);
        // Both rectangles are equal because a multisample resolve may not change the size.
        glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    }

    // Makes the target fit the size and sample count, rebuilding it only when one of them differs.
    // A rebuild loses the old contents and changes the framebuffer binding, so callers bind what
    // they need afterwards.
    static void EnsureTarget(Target& t, int w, int h, int samples) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // Limited before the comparison: a request for 8 where the driver allows 4 is stored as 4
        // and matches next time, rather than rebuilding every frame. A request for 1 counts as 0,
        // a plain target.
        samples = samples > 1 ? std::min(samples, static_cast<int>(maxSamples)) : 0;
        if (t.fbo && w == t.width && h == t.height && samples == t.samples) return;
        DeleteTarget(t);
        t.width = w;
        t.height = h;
        t.samples = samples;
        glGenFramebuffers(1, &t.fbo);
        glGenRenderbuffers(1, &t.colorRb);
        glGenRenderbuffers(1, &t.depthRb);
        glBindRenderbuffer(GL_RENDERBUFFER, t.colorRb);
        // With 0 samples this makes ordinary single-sampled storage.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depthRb);
        // Depth only: nothing uses stencil, and clearing depth alone on a packed depth-stencil
        // buffer costs a read-modify-write of every pixel on software rasterisers.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.colorRb);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depthRb);
        // An incomplete target is logged but kept with its size, so the same request does not
        // rebuild it and log again.
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (samples > 1) {
            glGenFramebuffers(1, &t.resolveFbo);
            glGenRenderbuffers(1, &t.resolveRb);
            glBindRenderbuffer(GL_RENDERBUFFER, t.resolveRb);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
            glBindFramebuffer(GL_FRAMEBUFFER, t.resolveFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.resolveRb);
            complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        }
        if (!complete)
            Log::Error("Renderer: the offscreen framebuffer of " + std::to_string(w) + "x" +
                       std::to_string(h) + " is incomplete");
    }

    // Accepts an empty or partly filled target, and leaves it empty so that EnsureTarget builds it
    // anew.
    static void DeleteTarget(Target& t) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.colorRb) glDeleteRenderbuffers(1, &t.colorRb);
        if (t.depthRb) glDeleteRenderbuffers(1, &t.depthRb);
        if (t.resolveFbo) glDeleteFramebuffers(1, &t.resolveFbo);
        if (t.resolveRb) glDeleteRenderbuffers(1, &t.resolveRb);
        t = Target{};
    }

    // Borrowed: the window must outlive the backend, whose destructor still uses its context.
    Window& _window;
    bool _es;
    uint32_t _epoch = 0;
    /// Per program, its variants indexed by feature bits (slots outside its mask stay unbuilt).
    std::array<std::vector<ProgramInfo>, static_cast<size_t>(Program::Count)> _programs{};
    // Entry id - 1 belongs to the mesh whose slot holds that id. Entries are not moved or removed,
    // so ids stay valid.
    std::vector<GpuMesh> _meshes;
    std::vector<uint32_t> _freeMeshes;
    std::vector<GLuint> _textures;
    std::array<std::vector<uint8_t>, 2> _mipScratch; ///< the level being made and the one it halves
    std::vector<uint32_t> _freeTextures;
    GLuint _dynamicVao = 0, _emptyVao = 0, _dynamicVbo = 0, _dynamicIbo = 0, _white = 0;
    GLuint _prepareVao = 0, _prepareVbo = 0, _prepareIbo = 0;
    // Bytes allocated for the dynamic buffers, which may be more than a frame uses.
    size_t _dynamicVboSize = 0, _dynamicIboSize = 0;
    /// The frame at the window's size, when it is read back or not shown straight in the window.
    Target _frame;
    /// The world cameras' target at a render scale below 1.
    Target _world;
    Target _prepareWorld; ///< 1x1, of the world target's formats: pipelines are prepared in it
    int _frameWidth = 0, _frameHeight = 0; ///< of the frame being drawn
    int _viewWidth = 0, _viewHeight = 0;   ///< of the target being drawn into
    bool _scaled = false;   ///< the frame's world draws into `_world`
    bool _composed = false; ///< `_world` is already stretched over the frame
    bool _showWaiting = false; ///< the window's last frame is to be shown before composing
    ProgramInfo* _current = nullptr;
    // Borrowed from the frame being drawn, as is _globals.
    const CameraPass* _camera = nullptr;
    const FrameGlobals* _globals = nullptr;
    uint32_t _cameraStamp = 0;
    bool _reportedError = false;
    bool _toWindow = false; ///< the frame being drawn goes straight to the window
};

} // namespace

// Returns null with the reason in `error` when Init fails; the half-made backend is destroyed on
// the way out and takes its GL objects and hooks with it.
std::unique_ptr<Backend> CreateGlBackend(Window& window, std::string& error) {
    auto be = std::make_unique<GlBackend>(window);
    if (!be->Init(error)) return nullptr;
    return be;
}

} // namespace engine::detail
