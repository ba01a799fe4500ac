/*
 * Drains SDL's event queue into direct calls on the sinks and a summary for the caller. Pointer
 * and key events are delivered at once, in queue order, while quit, pause, resize and low memory
 * set flags that the caller acts on once the queue is empty. Mouse and finger positions arrive in
 * different units, so each has its own conversion into the same space of drawable pixels.
 */
#include "engine/app/PlatformEvents.h"

#include "engine/render/Window.h"

#include <SDL.h>

namespace engine {

// Taking 1 - ny puts the top edge at dh: ny 0.25 in a drawable 800 high gives y 600.
Vector2 TouchToPixels(float nx, float ny, int dw, int dh) {
    return {nx * static_cast<float>(dw), (1.0f - ny) * static_cast<float>(dh)};
}

// The added half aims at the centre of the point, and the scale covers drawables denser than the
// window: (0, 0) in a 400x300 window with an 800x600 drawable gives (1, 599). A window side of
// zero falls back to scale 1 instead of dividing by zero.
Vector2 MouseToPixels(int x, int y, int ww, int wh, int dw, int dh) {
    const float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
    return {(static_cast<float>(x) + 0.5f) * sx,
            static_cast<float>(dh) - (static_cast<float>(y) + 0.5f) * sy};
}

PlatformEventResult PumpPlatformEvents(Window& window, PointerSink* sink, KeySink* keys) {
    PlatformEventResult r;
    SDL_Event e;
    // Sizes are read at each call, so an event queued after a resize is converted with the
    // refreshed size.
    auto mouse = [&](int x, int y) {
        return MouseToPixels(x, y, window.width(), window.height(), window.drawableWidth(),
                             window.drawableHeight());
    };
    auto finger = [&](const SDL_TouchFingerEvent& f) {
        return TouchToPixels(f.x, f.y, window.drawableWidth(), window.drawableHeight());
    };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            r.quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            r.pauseChanged = true;
            r.paused = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            r.pauseChanged = true;
            r.paused = false;
            break;
        case SDL_APP_LOWMEMORY:
            r.lowMemory = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != window.id()) break;
            // SDL sends SIZE_CHANGED for sizes set by the program as well, where it sends no
            // RESIZED.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                window.RefreshSize();
                r.resized = true;
            } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                       e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                r.pauseChanged = true;
                r.paused = true;
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                       e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                // Focus lost and regained in one pump ends with pauseChanged true and paused
                // false; AppLifecycle::Apply compares that with its own state and, if it was
                // running, notifies nobody.
                r.pauseChanged = true;
                r.paused = false;
            } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                r.quit = true;
            }
            break;
        // Touches reach us as finger events; SDL's mouse copies of them are skipped.
        case SDL_MOUSEBUTTONDOWN:
            if (sink && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                sink->PointerDown(-1, mouse(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            // Movement without the left button held is dropped, so the sink gets drags but no
            // hovering.
            if (sink && e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
                sink->PointerMove(-1, mouse(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (sink && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                sink->PointerUp(-1, mouse(e.button.x, e.button.y));
            break;
        case SDL_KEYDOWN:
            if (keys && !e.key.repeat) keys->KeyDown(static_cast<int>(e.key.keysym.sym));
            break;
        case SDL_FINGERDOWN:
            if (sink) sink->PointerDown(static_cast<int>(e.tfinger.fingerId), finger(e.tfinger));
            break;
        case SDL_FINGERMOTION:
            if (sink) sink->PointerMove(static_cast<int>(e.tfinger.fingerId), finger(e.tfinger));
            break;
        case SDL_FINGERUP:
            if (sink) sink->PointerUp(static_cast<int>(e.tfinger.fingerId), finger(e.tfinger));
            break;
        default:
            break;
        }
    }
    return r;
}

} // namespace engine
