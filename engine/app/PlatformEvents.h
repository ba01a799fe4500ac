#pragma once
/// The window's event pump for the play loop: pointer input from the mouse and touch screen in
/// pixels (origin bottom-left, y up), resizes, pause/resume and quit requests.
#include "engine/math/Vector2.h"

namespace engine {

class Window;

/// Receives pointer input. Mouse is pointer id -1; fingers keep SDL's finger ids (0, 1, ...).
class PointerSink {
public:
    virtual ~PointerSink() = default;
    virtual void PointerDown(int pointerId, Vector2 position) = 0;
    virtual void PointerMove(int pointerId, Vector2 position) = 0;
    virtual void PointerUp(int pointerId, Vector2 position) = 0;
};

/// Receives key presses: SDL's key code (printable keys are their lower-case ASCII code, space
/// is 32). Held keys' repeats are not reported.
class KeySink {
public:
    virtual ~KeySink() = default;
    virtual void KeyDown(int keyCode) = 0;
};

struct PlatformEventResult {
    bool quit = false;         ///< the window was closed or the system asked to quit
    bool pauseChanged = false; ///< the app went to or came back from the background
    bool paused = false;       ///< the new state when pauseChanged
    bool resized = false;
    bool lowMemory = false; ///< the system asked the app to free memory (phones)
};

/// Drains the pending events of `window`, reporting pointers to `sink` (may be null).
/// Lifecycle: focus loss, minimise and a phone's (will/did) enter background pause; focus gain,
/// restore and did-enter-foreground resume (will-enter-foreground does not: the surface may
/// not be ready); low memory is reported; the window closing or the system terminating the
/// app quits. When several arrive in one pump, the last pause or resume wins.
/// Key presses go to `keys` when given.
PlatformEventResult PumpPlatformEvents(Window& window, PointerSink* sink, KeySink* keys = nullptr);

/// Converts a touch position given as fractions of the window (0..1, origin top-left, as SDL
/// reports fingers) to drawable pixels with the origin at the bottom-left and y up.
Vector2 TouchToPixels(float nx, float ny, int drawableWidth, int drawableHeight);
/// Converts a mouse position in window points (origin top-left) to drawable pixels.
Vector2 MouseToPixels(int x, int y, int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

} // namespace engine
