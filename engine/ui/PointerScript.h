#pragma once
/// Recorded pointer input for tests and `--script FILE`: presses, drags and releases at times
/// (seconds from the start of playback) and positions in the device profile's pixels (origin
/// bottom-left), scaled to the screen's size when played, so one script drives a window of any
/// size and an offscreen run alike.
///
/// Text form, one event a line, `#` starts a comment:
///
///   # time  action   x    y   [pointer]
///   0.50    press    540  400
///   0.60    drag     540  300
///   0.90    release  540  300
///
/// Actions: press (down), drag (move), release (up). The pointer id defaults to 0 (the first
/// finger). JSON form: an array (or {"events": [...]}) of objects with "time", "action", "x",
/// "y" and optionally "pointer". Times may not go backwards.
#include "engine/math/Vector2.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class EventSystem;

struct PointerScriptEvent {
    enum class Action { Press, Drag, Release };
    double time = 0; ///< seconds from the start of playback
    Action action = Action::Press;
    Vector2 position;
    int pointerId = 0;
    int line = 0; ///< where it was written, for messages
};

struct PointerScriptResult;

class PointerScript {
public:
    /// The largest script file Load reads; hours of recorded input fit well within it.
    static constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

    /// Reads the text or JSON form; the error names the line at fault.
    static PointerScriptResult Parse(std::string_view text);
    /// Reads a regular file of at most kMaxFileBytes; the error names the file and the line.
    static PointerScriptResult Load(const std::string& path);

    const std::vector<PointerScriptEvent>& events() const { return _events; }
    /// Time of the last event, seconds.
    double duration() const { return _events.empty() ? 0.0 : _events.back().time; }

private:
    std::vector<PointerScriptEvent> _events;
    friend struct PointerScriptParser;
};

struct [[nodiscard]] PointerScriptResult {
    bool ok = false;
    std::string error;
    PointerScript script;
    explicit operator bool() const { return ok; }
};

/// Plays a script into an event system as time passes.
class PointerScriptPlayer {
public:
    /// Starts `script` (copied) with its time 0 at `now` (seconds on the caller's clock).
    void Start(PointerScript script, double now);
    void Stop() { _playing = false; }
    /// Delivers every event due by `now`, in order, its position multiplied by `scale`; the
    /// number delivered.
    int Advance(double now, EventSystem& events, Vector2 scale = {1, 1});
    bool playing() const { return _playing; }
    bool finished() const { return !_playing; }

private:
    PointerScript _script;
    double _start = 0;
    size_t _next = 0;
    bool _playing = false;
};

} // namespace engine
