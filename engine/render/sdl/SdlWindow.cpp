// The SDL2 side of the window: video start-up, the GL context and the drawable size.
#include "engine/platform/Screen.h"
#include "engine/render/Window.h"

#include <SDL.h>
#include <cstdlib>
#include <epoxy/gl.h>

namespace engine {

// Opens an SDL window with an OpenGL or OpenGL ES context and keeps its pixel size in step with
// the global Screen. Create fills an Impl stage by stage (video subsystem, window, context), so a
// return at any failed stage lets the destructor release just what was acquired. Only a fully
// built Impl is moved into a Window, whose methods then use its handles without checking them. The
// drawable size is cached here and changes only through RefreshSize, which Create calls once and
// which must run again after a resize.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    WindowDesc desc;
    std::string glVersion;
    std::string driver;
    int drawableWidth = 0, drawableHeight = 0;
    int presented = 0;
    // Set only once SDL_InitSubSystem has succeeded: SDL counts subsystem starts, so an unmatched
    // quit could end another user's video.
    bool videoStarted = false;

    // Releases in reverse order of creation: the context goes before its window, and both before
    // the video subsystem they depend on.
    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

namespace {

const char* const kNoDisplayAdvice =
    "the game window needs a display (X11 or Wayland). `kwimbo sim` runs headless; screenshots "
    "also work without a display under SDL_VIDEODRIVER=offscreen or xvfb-run";

bool IsHeadlessDriver(const std::string& d) {
    return d == "offscreen" || d == "dummy" || d == "evdev";
}

} // namespace

WindowResult Window::Create(const WindowDesc& desc) {
    auto impl = std::make_unique<Impl>();
    impl->desc = desc;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // Copied at once, because the second start-up attempt below overwrites SDL's error text.
        std::string why = SDL_GetError();
        if (desc.hidden) {
            // An offscreen window needs no display: try SDL's EGL offscreen driver.
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
                return {nullptr, "No display available and no offscreen GL either (SDL: " + why + "; " +
                                     SDL_GetError() + ")"};
        } else {
            return {nullptr, "No display available (SDL: " + why + "): " + kNoDisplayAdvice};
        }
    }
    impl->videoStarted = true;
    impl->driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // Start-up can succeed on a driver that shows nothing, for example with SDL_VIDEODRIVER=dummy,
    // so a visible window is refused here while a hidden one carries on.
    if (!desc.hidden && IsHeadlessDriver(impl->driver))
        return {nullptr,
                "No display available (SDL video driver \"" + impl->driver + "\"): " + kNoDisplayAdvice};

    const bool es = desc.api == GraphicsApi::OpenGLES3;
    // These attributes are global to SDL and are read when the window and context are created, so
    // they are reset and set before both.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (desc.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= desc.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // A zero or negative size is raised to 1, so 0 x -5 asks for a 1 x 1 window.
    impl->window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(desc.width, 1), std::max(desc.height, 1), flags);
    if (!impl->window) return {nullptr, std::string("Cannot open the window: ") + SDL_GetError()};
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context)
        return {nullptr, std::string("Cannot create an ") + (es ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
                             " context: " + SDL_GetError()};
    SDL_GL_MakeCurrent(impl->window, impl->context);
    // Offscreen frames never wait for a display refresh; on screen, adaptive vsync where the
    // driver has it (a late frame tears instead of waiting a whole refresh), else plain vsync.
    if (desc.vsync && !desc.hidden) {
        // -1 requests adaptive vsync; a non-zero result means it is unsupported.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    // glGetString needs a current context and may return null, hence the "?" fallbacks.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    impl->glVersion = std::string(version ? version : "?") + " / " + (renderer ? renderer : "?");
    std::unique_ptr<Window> w(new Window(std::move(impl)));
    w->RefreshSize();
    return {std::move(w), {}};
}

Window::Window(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
// Defaulted here, where Impl is complete, as unique_ptr needs to delete it.
Window::~Window() = default;

int Window::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_impl->window, &w, &h);
    return w;
}
int Window::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_impl->window, &w, &h);
    return h;
}
int Window::drawableWidth() const {
    return _impl->drawableWidth;
}
int Window::drawableHeight() const {
    return _impl->drawableHeight;
}
bool Window::hidden() const {
    return _impl->desc.hidden;
}
GraphicsApi Window::api() const {
    return _impl->desc.api;
}
const std::string& Window::glVersion() const {
    return _impl->glVersion;
}
const std::string& Window::videoDriver() const {
    return _impl->driver;
}
unsigned int Window::id() const {
    return SDL_GetWindowID(_impl->window);
}

// Drawable pixels can outnumber window units: an 800 x 600 window on a 2x high-DPI display may
// give 1600 x 1200. If SDL reports no drawable size, the window size stands in. Screen is told
// only when the size differs from the cached one, which starts at 0 x 0.
void Window::RefreshSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_impl->window, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(_impl->window, &w, &h);
    if (w == _impl->drawableWidth && h == _impl->drawableHeight) return;
    _impl->drawableWidth = w;
    _impl->drawableHeight = h;
    Screen::SetSize(w, h);
}

void Window::Present() {
    SDL_GL_SwapWindow(_impl->window);
    // Counts swaps of hidden windows too.
    ++_impl->presented;
}

int Window::presentedFrames() const {
    return _impl->presented;
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(_impl->window, title.c_str());
}

void Window::MakeCurrent() {
    // Skips the switch when this context is already current on the calling thread.
    if (SDL_GL_GetCurrentContext() != _impl->context) SDL_GL_MakeCurrent(_impl->window, _impl->context);
}

} // namespace engine
