#pragma once
/// Tweens: values that move from where they are to a target over time, with an ease.
///
///   _moveTween = engine::Tween::LocalMove(cube, target, 0.5f).SetEase(engine::Ease::InOutSine);
///   engine::Tween::Float([&] { return pos; }, [&](float v) { pos = v; }, 1.0f, 3.25f)
///       .SetEase(engine::Ease::InSine)
///       .OnComplete([this] { ... });
///   if (_moveTween.IsActive()) _moveTween.Kill();
///
/// The tweening system of the current world (TweenSystem, a WorldSystem) owns every tween and
/// steps it once a frame after the components' Update. A `Tween` is a small, generation-checked
/// handle: once its tween has completed or been killed every call on it does nothing and
/// IsActive() is false, so components may keep handles across frames freely.
///
/// A tween starts after its delay: only then does it read its start value (from the current
/// value, or the value given to From), run OnStart and begin to move. Without a call to SetEase
/// it eases out-quad. A tween tied to a scene object (the transform tweens, or SetTarget) is
/// killed before it would touch that object once the object has been destroyed. Callbacks may
/// kill tweens and make new ones; a tween made by a callback first moves on the next update.
///
/// The system joins the world on first use. Make that happen at start-up (Tween::Init, or
/// World::GetOrAddSystem<TweenSystem>()) rather than from inside another system's hook, which
/// the world is iterating. Main thread only.
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/FloatSink.h"

#include "engine/core/Handle.h"

#include <cstdint>
#include <functional>

namespace engine {

class Object;
class Transform;

/// What a tween does when one of its loops ends and another begins.
enum class LoopType : uint8_t {
    Restart, ///< jump back to the start and play forward again
    Yoyo,    ///< play backwards to the start, then forwards again, …
};

/// Which clock advances a tween.
enum class UpdateType : uint8_t {
    Normal,   ///< game time: stops when the time scale is 0
    Unscaled, ///< real frame time: ignores the time scale (pause menus)
};

/// How a rotation tween given in Euler angles reaches its target.
enum class RotateMode : uint8_t {
    Fast,          ///< each angle takes the shorter way round (at most 180 degrees)
    FastBeyond360, ///< the angles change by exactly target - start, several turns if asked
};

/// How much the tweening system writes to the log.
enum class LogBehaviour : uint8_t {
    ErrorsOnly, ///< only failures of the system itself
    Default,    ///< also warnings about misuse (ignored calls, tweens of destroyed targets)
    Verbose,    ///< also information lines (initialisation, quiet kills)
};

/// Options of the tweening system, set by Tween::Init.
struct TweenSettings {
    /// Whether killed tweens may be handed out again under a handle that is still held. Not
    /// offered: every tween has its own generation so a kept handle never reaches a later tween;
    /// asking for true logs a warning and keeps it off.
    bool recycleTweens = false;
    /// On: a tween whose target was destroyed is killed quietly. Off: it is killed all the same
    /// (it never touches the destroyed object) and the kill is reported as a warning, since the
    /// owner should have killed it.
    bool safeMode = true;
    LogBehaviour logBehaviour = LogBehaviour::Default;
    /// Slots reserved up front, so the first frames of play do not grow the pool.
    int capacity = 200;
};

/// Handle of one tween or sequence. Default-constructed: no tween (inert).
class Tween {
public:
    constexpr Tween() = default;

    // --- creation --------------------------------------------------------------------------------
    /// A float read through `getter` when the tween starts and written through `setter` each
    /// frame, to `to` over `duration` seconds. Both functions are held until the tween ends.
    static Tween Float(std::function<float()> getter, std::function<void(float)> setter, float to,
                       float duration);
    /// The same with a setter small enough to be kept inline (a lambda capturing a pointer or a
    /// reference or two, a function pointer): each frame calls it directly.
    template <class Getter, detail::InlineFloatSetter Setter>
    static Tween Float(Getter&& getter, const Setter& setter, float to, float duration) {
        return FloatTo(std::function<float()>(std::forward<Getter>(getter)), detail::FloatSink::Of(setter), to,
                       duration);
    }
    static Tween Vector(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to,
                        float duration);
    /// All four channels of a colour.
    static Tween Color(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
                       engine::Color to, float duration);
    /// The alpha of a colour only; red, green and blue are read again each frame and kept.
    static Tween Fade(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
                      float to, float duration);
    /// A tween that changes nothing and lasts `seconds`: a timer, e.g. with OnComplete.
    static Tween Interval(float seconds);
    /// Calls `callback` after `seconds` (game time unless `ignoreTimeScale`).
    static Tween DelayedCall(float seconds, std::function<void()> callback, bool ignoreTimeScale = false);

    // Transform tweens. Each is tied to the transform's scene object (see SetTarget).
    /// World position.
    static Tween Move(Transform& transform, Vector3 to, float duration);
    static Tween LocalMove(Transform& transform, Vector3 to, float duration);
    /// One axis of the local position (0 = x, 1 = y, 2 = z); the other two are left as they are.
    static Tween LocalMoveAxis(Transform& transform, int axis, float to, float duration);
    /// World rotation given as Euler angles in degrees.
    static Tween Rotate(Transform& transform, Vector3 euler, float duration,
                        RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& transform, Vector3 euler, float duration,
                             RotateMode mode = RotateMode::Fast);
    /// World rotation, interpolated along the shortest arc.
    static Tween RotateQuaternion(Transform& transform, Quaternion to, float duration);
    static Tween LocalRotateQuaternion(Transform& transform, Quaternion to, float duration);
    /// Local scale.
    static Tween Scale(Transform& transform, Vector3 to, float duration);
    static Tween Scale(Transform& transform, float to, float duration);

    /// Punches: the local value swings by `punch` away from where it starts and back through it,
    /// `vibrato` swings a second (at least one out and one back), each swing backwards scaled by
    /// `elasticity` (0..1) and every swing smaller than the last; it ends exactly at the start.
    static Tween PunchPosition(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f);
    /// Local Euler angles, degrees.
    static Tween PunchRotation(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f);
    static Tween PunchScale(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);

    // --- settings: before the tween starts; each returns the same handle ------------------------
    Tween SetEase(Ease ease) const;
    /// Seconds before the tween starts (on its own clock).
    Tween SetDelay(float seconds) const;
    /// `loops` plays in all (-1: forever). Default 1.
    Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;
    /// The target is start + the given value, read when the tween starts.
    Tween SetRelative(bool relative = true) const;
    Tween SetUpdate(UpdateType type) const;
    /// true: unscaled time, the tween runs while the game is paused.
    Tween SetUpdate(bool ignoreTimeScale) const;
    /// Ties the tween to an object: once it is destroyed the tween is killed before it would
    /// run again. Also the key of KillAll(target).
    Tween SetTarget(ObjectHandle target) const;
    Tween SetTarget(const Object& target) const;
    /// Starts from `from` instead of the current value (and writes it when the tween starts).
    Tween From(float from) const;
    Tween From(Vector3 from) const;
    Tween From(engine::Color from) const;

    // --- callbacks: held by the tween until it ends -------------------------------------------
    /// When the delay is over and the tween first moves.
    Tween OnStart(std::function<void()> callback) const;
    /// After each frame's new value was written.
    Tween OnUpdate(std::function<void()> callback) const;
    /// When the last loop ends (also through Complete and Kill(true)); then the tween is killed.
    Tween OnComplete(std::function<void()> callback) const;
    /// When the tween ends for any reason: completed, killed, or its target destroyed.
    Tween OnKill(std::function<void()> callback) const;

    // --- control ---------------------------------------------------------------------------------
    /// True while the tween exists: waiting out its delay, running, or inside a running sequence.
    bool IsActive() const;
    /// Ends the tween where it stands; with `complete`, first jumps to its end and runs
    /// OnComplete (not for endless loops). OnKill runs. Nothing on an inert handle or on a tween
    /// inside a sequence (the sequence owns it).
    void Kill(bool complete = false) const;
    /// Jumps to the end, runs OnComplete and ends the tween. Nothing for endless loops.
    void Complete() const;
    /// Seconds of one loop (not counting the delay); 0 on an inert handle.
    float Duration() const;

    bool operator==(const Tween&) const = default;

    // --- the whole system -----------------------------------------------------------------------
    /// Kills every running tween tied to `target`; returns how many.
    static int KillAll(ObjectHandle target, bool complete = false);
    static int KillAll(const Object& target, bool complete = false);
    /// Kills every tween of the current world.
    static int KillAll(bool complete = false);
    /// Initialises the tweening system of the current world (and of later ones).
    static void Init(const TweenSettings& settings);

    uint32_t index() const { return _index; }
    uint32_t id() const { return _id; }

protected:
    friend class TweenSystem;
    constexpr Tween(uint32_t index, uint32_t id) : _index(index), _id(id) {}
    static Tween FloatTo(std::function<float()> getter, detail::FloatSink setter, float to, float duration);

    uint32_t _index = 0;
    uint32_t _id = 0; ///< 0: no tween
};

} // namespace engine
