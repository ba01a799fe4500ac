#pragma once
/// The world's tweening system: owns every tween of the world and steps them after Update.
///
/// Tweens live in a pool of slots that are reused; a slot's callbacks are allocated when the
/// tween is made and freed when it ends, and a frame's update allocates nothing. Tweens are
/// updated in the order they were made (running float tweens with nothing else to do in bulk,
/// block by block, writing in that same order); tweens made during an update (by a callback)
/// first move on the next one. Kills during an update only mark a slot; slots are recycled when no
/// update or callback is running, so a callback may kill or make tweens freely.
///
/// Game code goes through Tween and Sequence; the system is reached directly only to step it
/// by hand (benchmarks) or to count tweens (tests).
#include "engine/core/WorldSystem.h"
#include "engine/tween/ActiveTweens.h"
#include "engine/tween/FloatSink.h"
#include "engine/tween/Sequence.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class Transform;

namespace detail {

enum class TweenKind : uint8_t {
    Float,
    Vector,
    Color,
    Fade,
    Interval,
    Position,
    LocalPosition,
    LocalAxis,
    Rotation,
    LocalRotation,
    RotationQuaternion,
    LocalRotationQuaternion,
    LocalScale,
    PunchPosition,
    PunchRotation,
    PunchScale,
    Sequence,
};

/// Up to four floats: a float, a vector, a quaternion or a colour.
struct TweenValue {
    float v[4] = {0, 0, 0, 0};
};

/// What a frame's update of a running tween reads, one cache line a tween, so updating many
/// tweens streams as little memory as it can; the rest of a tween's state is in TweenCold and
/// a float tween's setter in its FloatSink. A running float tween with nothing else to do moves
/// in the active list's lane instead (ActiveTweens), which keeps copies of what it needs.
struct alignas(64) TweenCore {
    uint32_t id = 0; ///< 0: free slot
    TweenKind kind = TweenKind::Interval;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    UpdateType updateType = UpdateType::Normal;
    bool killed = false;
    bool sequenced = false;
    bool running = false; ///< started, moving, not a sequence: the update's short path applies
    bool hasTarget = false;
    bool hasOnUpdate = false;
    bool complete = false;
    bool startupDone = false;
    /// In the active list's lane (a running float tween with no target and no OnUpdate): its
    /// position there is the current one. Kept by TweenSystem::Relane whenever one of those
    /// or a field the lane copies changes.
    bool shortPath = false;
    float position = 0; ///< within the current loop
    float duration = 0;
    int completedLoops = 0;
    int loops = 1; ///< -1: forever
    TweenValue start, change;
};
static_assert(sizeof(TweenCore) == 64, "a running tween's update reads one cache line");

/// One entry of a sequence's timeline: a tween (id != 0) or a callback.
struct SequenceItem {
    uint32_t index = 0;
    uint32_t id = 0;
    float start = 0, end = 0;
    std::function<void()> callback;
};

/// The parts of a tween read when it starts, ends or changes state, not while it runs.
struct TweenCold {
    ObjectHandle target;
    Transform* transform = nullptr; ///< valid while `target` resolves
    float delay = 0;
    float elapsedDelay = 0;
    bool delayComplete = false;
    bool relative = false;
    bool hasFrom = false;
    bool playedOnce = false;
    bool applied = false; ///< sequences: has played from its start
    TweenValue end;       ///< as given; made absolute when the tween starts
    int vibrato = 10;
    float elasticity = 1;
    float lastInsertTime = 0;     ///< sequences: where Join inserts
    uint32_t parent = UINT32_MAX; ///< the sequence holding this tween
    uint32_t entry = UINT32_MAX;  ///< where the tween stands in the active list
    RotateMode rotateMode = RotateMode::Fast;
    uint8_t axis = 0;
    std::function<float()> getFloat;
    std::function<void(float)> setFloat; ///< a setter too large for the sink, which calls it
    std::function<Vector3()> getVector;
    std::function<void(Vector3)> setVector;
    std::function<engine::Color()> getColor;
    std::function<void(engine::Color)> setColor;
    std::function<void()> onStart, onUpdate, onComplete, onKill;
    std::vector<SequenceItem> items;
};

} // namespace detail

class TweenSystem final : public WorldSystem {
public:
    TweenSystem();
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    /// The current world's system, added on first use; nullptr when no world is running.
    static TweenSystem* Current();
    /// The settings every system uses (Tween::Init changes them).
    static const TweenSettings& Settings();

    void PostUpdate() override;
    /// Advances every running tween by `dt` seconds (game-time tweens) or `unscaledDt`
    /// (unscaled ones). PostUpdate calls it with the frame's times.
    void Step(float dt, float unscaledDt);
    /// Tweens and sequences running on their own (not counting those inside sequences).
    int ActiveCount() const;
    /// Slots in the pool, used or free.
    size_t Capacity() const { return _slotCount; }
    /// Makes room for `count` tweens without growing during play.
    void Reserve(size_t count);

private:
    friend class Tween;
    friend class Sequence;

    static constexpr uint32_t kChunkBits = 8;
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;
    struct Chunk {
        detail::TweenCore core[kChunkSize];
        detail::FloatSink sink[kChunkSize];
        detail::TweenCold cold[kChunkSize];
    };
    enum class Mode : uint8_t {
        Update, ///< a frame's advance: callbacks run
        Goto,   ///< a jump (complete, rewind): OnStart, OnUpdate and sequence callbacks do not run
    };

    detail::TweenCore& Core(uint32_t i) { return _chunks[i >> kChunkBits]->core[i & (kChunkSize - 1)]; }
    detail::TweenCold& Cold(uint32_t i) { return _chunks[i >> kChunkBits]->cold[i & (kChunkSize - 1)]; }
    detail::FloatSink& Sink(uint32_t i) { return _chunks[i >> kChunkBits]->sink[i & (kChunkSize - 1)]; }
    const detail::TweenCore& Core(uint32_t i) const {
        return _chunks[i >> kChunkBits]->core[i & (kChunkSize - 1)];
    }

    // handles
    detail::TweenCore* Resolve(Tween t);
    bool IsActive(Tween t) const;
    /// The tween's core if it is still alive; else null (logged when verbose).
    detail::TweenCore* Configurable(Tween t, const char* what);

    static detail::TweenCore* ConfigurableNow(Tween t, const char* what);
    void SetFrom(Tween t, detail::TweenValue from, int channels);
    void SetPunch(Tween t, int vibrato, float elasticity);

    // life
    Tween Make(detail::TweenKind kind, float duration);
    Tween MakeFloat(std::function<float()> getter, detail::FloatSink sink,
                    std::function<void(float)> setter, float to, float duration);
    static Tween NewTransformTween(const char* what, detail::TweenKind kind, Transform& transform,
                                   detail::TweenValue end, float duration);
    static Tween NewPunch(const char* what, detail::TweenKind kind, Transform& transform, Vector3 punch,
                          float duration, int vibrato, float elasticity);
    Tween MakeTransform(detail::TweenKind kind, Transform& transform, detail::TweenValue end, float duration);
    void Kill(uint32_t i, bool complete);
    void Complete(uint32_t i);
    void MarkKilled(uint32_t i);
    void ReleasePending();
    void TargetLost(uint32_t i);
    void Fail(uint32_t i, std::string_view what);
    int KillAll(const ObjectHandle* target, bool complete);

    // the lane
    /// The tween's entry in the active list, or UINT32_MAX when it has none.
    uint32_t EntryOf(uint32_t i);
    /// Takes the tween out of the lane, its position back in its core.
    void Park(uint32_t i);
    /// Puts the tween into the lane or takes it out as its state asks, with the lane's copies
    /// of its fields brought up to date. Call after any change to what the lane copies.
    void Relane(uint32_t i);
    /// Moves the lane entries [first, first + count) that stay within their loop this frame
    /// (`moves`), keeping their positions before (`prev`), and works out their values.
    void Predict(size_t first, size_t count, float dt, float unscaledDt, float* prev, float* value,
                 uint32_t* moves);
    /// Before any change to the lane (or its arrays) during an update: undoes the moves of the
    /// entries not yet done and marks them stale.
    void LaneChanging();
    /// A setter of a run of block entries from `first` + `j` threw: fails its tween and moves
    /// `j` past it.
    void FailInRun(size_t first, size_t& j, std::string_view what, const uint32_t* marks, size_t end);

    // playing
    void Advance(uint32_t i, float dt);
    bool Goto(uint32_t i, double toFull, Mode mode, bool backwards = false);
    bool Startup(uint32_t i);
    void ApplyValue(uint32_t i);
    void WriteValue(uint32_t i, const detail::TweenValue& v);
    bool ApplySequence(uint32_t i, float prevPos, int prevLoops, Mode mode);
    bool ApplyCycle(uint32_t i, float from, float to, Mode mode, bool fresh);
    bool Fire(uint32_t i, std::function<void()>& callback);
    uint32_t Root(uint32_t i);

    // sequences
    void Insert(Sequence s, float at, Tween t);
    void InsertCallback(Sequence s, float at, std::function<void()> callback);

    void Log(int level, std::string_view message) const;

    std::vector<std::unique_ptr<Chunk>> _chunks;
    size_t _slotCount = 0;
    std::vector<uint32_t> _free;
    std::vector<uint32_t> _pending; ///< killed, recycled once no update or callback runs
    detail::ActiveTweens _active;
    size_t _stepping = SIZE_MAX; ///< the entry the update takes the long way for
    /// The block of entries the update has moved ahead (none when `end` is 0).
    struct Ahead {
        size_t first = 0, end = 0;
        const float* prev = nullptr;
        uint32_t* marks = nullptr; ///< ActiveTweens::kMoves, kDone, kStale or 0 (the long way)
    } _ahead;
    int _depth = 0;        ///< updates and callbacks under way
    bool _compact = false; ///< `_active` holds entries of ended or sequenced tweens
};

} // namespace engine
