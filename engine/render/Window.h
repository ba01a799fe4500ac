#pragma once
/// The game window and its GL context (SDL2 underneath, out of sight).
///
///   auto made = engine::Window::Create({.title = "Kwimbo", .width = 720, .height = 1280});
///   if (!made) { engine::Log::Error(made.error); return 1; }
///
/// A hidden window still has a full GL context: with no display at all (no X server or
/// Wayland) it falls back to SDL's offscreen driver (EGL), which is how screenshots and render
/// tests run. A visible window without a display is an error saying so. Main thread only; the
/// window must outlive the RenderSystem that draws into it.
#include <memory>
#include <string>

namespace engine {

enum class GraphicsApi {
    OpenGL33,  ///< desktop OpenGL 3.3 core profile
    OpenGLES3, ///< OpenGL ES 3.0 (phones)
};

struct WindowDesc {
    std::string title = "Kwimbo";
    int width = 720; ///< window size in screen points
    int height = 1280;
    bool resizable = true;
    bool highDpi = true; ///< drawable in device pixels on high-density displays
    bool vsync = true;
    /// No visible window: offscreen rendering (screenshots, tests, benchmarks).
    bool hidden = false;
    GraphicsApi api = GraphicsApi::OpenGL33;
};

class Window;

/// Window::Create's outcome: the window, or `error` saying why there is none.
struct [[nodiscard]] WindowResult {
    std::unique_ptr<Window> window;
    std::string error;
    explicit operator bool() const { return window != nullptr; }
};

class Window {
public:
    static WindowResult Create(const WindowDesc& desc);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Size in screen points.
    int width() const;
    int height() const;
    /// Size of the GL drawable in pixels (larger than the point size on high-DPI screens).
    int drawableWidth() const;
    int drawableHeight() const;
    bool hidden() const;
    GraphicsApi api() const;
    /// "OpenGL 4.5 (Core Profile) Mesa …" as the driver reports it.
    const std::string& glVersion() const;
    /// SDL's video driver in use ("x11", "wayland", "offscreen", …).
    const std::string& videoDriver() const;

    /// Re-reads the drawable size after a resize and reports it to engine::Screen.
    void RefreshSize();
    /// Shows the finished frame (swaps buffers).
    void Present();
    /// Frames shown so far.
    int presentedFrames() const;
    void SetTitle(const std::string& title);
    /// SDL's window id, to match window events in the app's event loop.
    unsigned int id() const;
    /// Makes this window's context current (after another context was used).
    void MakeCurrent();

    struct Impl;

private:
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
