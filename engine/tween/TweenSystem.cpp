/*
 * Moves tweens forward once a frame and writes their values to setters or transforms. Step takes
 * the active entries in blocks: Predict works out plain running floats from parallel arrays (the
 * lane), and entries it declines go through Advance, Goto and ApplyValue, which handle delays,
 * loops, first start, sequences and callbacks. While shortPath is set, a tween's position lives in
 * the lane arrays instead of its record; Relane and Park carry it across, and LaneChanging must
 * run before those arrays are disturbed in mid-block. A kill only marks the slot: ReleasePending
 * empties and recycles it once _depth is back at zero, so code that runs a callback can still read
 * its tween afterwards.
 */
#include "engine/tween/TweenSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/EaseCurves.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <type_traits>

namespace engine {

using detail::SequenceItem;
using detail::TweenCold;
using detail::TweenCore;
using detail::TweenKind;
using detail::TweenValue;

namespace {

TweenSettings g_settings;
// The system found by the last Current() call, paired with its world below. Both are set together,
// and the destructor clears them so that a destroyed system is not handed out.
TweenSystem* g_cached = nullptr;
World* g_cachedWorld = nullptr;
uint32_t g_lastId = 0;


// Ids are unique across every system of the run, so a handle never matches a later tween,
// not even one of another world.
uint32_t NextId() {
    // Zero means "no tween" in handles, free slots and sequence items, so the counter steps over
    // it when it wraps: after 4294967295 comes 1.
    if (++g_lastId == 0) ++g_lastId;
    return g_lastId;
}

Vector3 ToVector(const TweenValue& v) {
    return {v.v[0], v.v[1], v.v[2]};
}
// The fourth number is set to zero because ApplyValue blends four numbers whatever the kind.
TweenValue FromVector(Vector3 p) {
    return {{p.x, p.y, p.z, 0}};
}
Quaternion ToQuaternion(const TweenValue& v) {
    return {v.v[0], v.v[1], v.v[2], v.v[3]};
}
TweenValue FromQuaternion(Quaternion q) {
    return {{q.x, q.y, q.z, q.w}};
}

/// The offset of a punch at time `t` of `duration`: a path through waypoints that alternate
/// around the start, shrinking linearly, each leg eased and longer than the one before.
Vector3 PunchOffset(const TweenCore& c, const TweenCold& cold, float t) {
    const Vector3 punch = ToVector(cold.end);
    // At least two legs, one out and one back. A vibrato of 10 over 0.5 s gives 5 legs; over 0.1 s
    // it would give 1 and is raised to 2.
    const int n = std::max(2, static_cast<int>(static_cast<float>(cold.vibrato) * c.duration));
    const float strength = punch.magnitude();
    const float decay = strength / static_cast<float>(n);
    // Scales the swings to the far side: at 0 the odd waypoints fall on the start itself, so the
    // punch moves to one side only.
    const float elasticity = std::clamp(cold.elasticity, 0.0f, 1.0f);
    // Waypoint j is where leg j ends; -1 stands for the start. For a punch of length 1, elasticity
    // 1 and n = 5 the waypoints lie at 1, -0.8, 0.6, -0.4 and 0 along the punch.
    auto waypoint = [&](int j) -> Vector3 {
        if (j < 0 || j == n - 1) return Vector3::zero();
        if (j == 0) return punch;
        const float s = strength - decay * static_cast<float>(j);
        if (j % 2 != 0) return Vector3::ClampMagnitude(punch, s * elasticity) * -1.0f;
        return Vector3::ClampMagnitude(punch, s);
    };
    // Leg k lasts (k + 1) parts of n (n + 1) / 2.
    const double total = 0.5 * n * (n + 1);
    // Time measured in those parts, so leg k covers k(k+1)/2 to (k+1)(k+2)/2. With n = 5 there are
    // 15 parts, and half the duration gives w = 7.5.
    const double w = std::clamp(static_cast<double>(t) / c.duration, 0.0, 1.0) * total;
    // Solves k(k+1)/2 = w for the leg. For w = 7.5 the root gives about 3.4, rounded up to 4, less
    // one: leg 3, which covers 6 to 10, and local becomes 1.5 / 4 = 0.375.
    int k = static_cast<int>(std::ceil((std::sqrt(1.0 + 8.0 * w) - 1.0) * 0.5)) - 1;
    k = std::clamp(k, 0, n - 1);
    // The square root may round to the wrong side of a leg's border; these two loops move k to the
    // leg that really holds w.
    while (k < n - 1 && 0.5 * (k + 1) * (k + 2) < w)
        ++k;
    while (k > 0 && 0.5 * k * (k + 1) > w)
        --k;
    const float local = static_cast<float>(std::clamp((w - 0.5 * k * (k + 1)) / (k + 1), 0.0, 1.0));
    const Vector3 from = waypoint(k - 1), to = waypoint(k);
    const float e = detail::EaseCurve(c.ease, local);
    return from + (to - from) * e;
}

/// Euler change that reaches `end` from `start` taking the shorter way round on each axis.
float ShortestDelta(float start, float end) {
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: from 350
    // to 10 is -340, which becomes +20. Exactly half a turn keeps the direction it was given.
    float d = std::fmod(end - start, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

} // namespace

// --- the system --------------------------------------------------------------------------------

TweenSystem::TweenSystem() {
    Reserve(static_cast<size_t>(std::max(0, g_settings.capacity)));
}

TweenSystem::~TweenSystem() {
    if (g_cached == this) {
        g_cached = nullptr;
        g_cachedWorld = nullptr;
    }
}

TweenSystem* TweenSystem::Current() {
    World* w = World::CurrentOrNull();
    if (!w) return nullptr;
    // The world is compared as well, since another world may have become current since the last
    // call.
    if (g_cached && g_cachedWorld == w) return g_cached;
    g_cached = &w->GetOrAddSystem<TweenSystem>();
    g_cachedWorld = w;
    return g_cached;
}

const TweenSettings& TweenSystem::Settings() {
    return g_settings;
}

// Grows by whole chunks and never shrinks. Each chunk is its own allocation, so adding one leaves
// the earlier chunks in place.
void TweenSystem::Reserve(size_t count) {
    while (_slotCount < count) {
        _chunks.push_back(std::make_unique<Chunk>());
        const uint32_t first = static_cast<uint32_t>(_slotCount);
        _slotCount += kChunkSize;
        // Lowest index on top, so slots fill from the front.
        for (uint32_t i = kChunkSize; i-- > 0;)
            _free.push_back(first + i);
    }
    // The lists get room for as many entries as there are slots, so making and killing tweens
    // within the capacity seldom has to allocate.
    if (_free.capacity() < _slotCount) _free.reserve(_slotCount);
    if (_pending.capacity() < _slotCount) _pending.reserve(_slotCount);
    if (_active.capacity() < _slotCount) {
        LaneChanging(); // the lane's arrays move
        _active.reserve(_slotCount);
    }
}

void TweenSystem::PostUpdate() {
    Step(Time::deltaTime(), Time::unscaledDeltaTime());
}

void TweenSystem::Step(float dt, float unscaledDt) {
    // Holds back the release of killed slots until the outermost update, kill or callback is over.
    ++_depth;
    LaneChanging(); // an update from inside another's callback first undoes what that one moved ahead
    // Tweens move in the order they were made, a block of entries at a time: first the lane moves
    // the whole block's positions ahead and works out its values, then the entries in turn write
    // their values (a run of setters of one kind in one call) or take the long way, each marked
    // done as it goes. A change to the lane while the block runs (a setter or a callback
    // changing or making a tween) puts back the positions not yet written and marks those
    // entries stale, and the rest of the block is worked out again.
    using A = detail::ActiveTweens;
    // Local to this call, so an update nested in a callback works on its own arrays. _ahead points
    // into them and has to be cleared before they go away.
    float prev[detail::kLaneBlock], value[detail::kLaneBlock];
    uint32_t marks[detail::kLaneBlock];
    const size_t n = _active.size(); // tweens made by callbacks below first move next time
    for (size_t b = 0; b < n; b += detail::kLaneBlock) {
        const size_t m = std::min(detail::kLaneBlock, n - b);
        size_t j = 0;
        while (j < m) {
            Predict(b + j, m - j, dt, unscaledDt, prev + j, value + j, marks + j);
            // Tells LaneChanging which entries have been moved ahead and how to put them back. It
            // clears this range when it does so, hence the range is set again after each
            // prediction.
            _ahead = {b, b + m, prev, marks};
            // Valid until an entry is stale: a change that may move the arrays marks them too.
            detail::FloatSink* sink = _active.sink.data() + b;
            while (j < m) {
                const uint32_t mark = marks[j];
                if (mark == A::kMoves) {
                    // Most tweens, most frames: floats moving within their loops, nothing else.
                    try {
                        // Entries are marked done before their setter runs. A setter that disturbs
                        // the lane then leaves its own position moved, while those of the entries
                        // after it are put back.
                        if (j + 1 < m && !sink[j].SameKind(sink[j + 1])) {
                            marks[j] = A::kDone; // a run of one: a plain call costs less
                            sink[j](value[j]);
                            ++j;
                        } else {
                            // If a setter throws, j has not been advanced yet, and FailInRun finds
                            // the place from the marks.
                            j += sink[j].Run(sink + j, value + j, marks + j, m - j, A::kMoves, A::kDone);
                        }
                    } catch (const std::exception& ex) {
                        FailInRun(b, j, ex.what(), marks, m);
                    } catch (...) {
                        FailInRun(b, j, "unknown exception", marks, m);
                    }
                    continue;
                }
                // Entries before j are done; the outer loop predicts again from j to the end of
                // the block.
                if (mark == A::kStale) break;
                marks[j] = A::kDone;
                // j moves on before the tween runs, so an exception or a lane change inside it
                // cannot make this entry run twice.
                const size_t k = b + j++;
                // A lane entry whose clock stands still was declined for want of time, not because
                // its loop ended. Parking it here would keep it on the long way after the pause,
                // as only a later Relane puts it back.
                if (const uint32_t f = _active.flags[k];
                    (f & A::kLane) && !((f & A::kUnscaled) ? unscaledDt > 0 : dt > 0))
                    continue; // no time: nothing moves
                const uint32_t i = _active.index[k];
                TweenCore& c = Core(i);
                // The entry may be out of date: its tween was killed, its slot taken by a newer
                // tween, or it now belongs to a sequence that moves it.
                if (c.id != _active.id[k] || c.killed || c.sequenced) continue;
                // Lets EntryOf find the entry at once, and lets Park and Relane touch it without a
                // call to LaneChanging, since it is already marked done.
                _stepping = k;
                try {
                    Park(i);
                    Advance(i, c.updateType == UpdateType::Unscaled ? unscaledDt : dt);
                } catch (const std::exception& ex) {
                    Fail(i, ex.what());
                } catch (...) {
                    Fail(i, "unknown exception");
                }
                _stepping = SIZE_MAX;
            }
            // The block is finished; a later lane change must not put anything back.
            _ahead.end = 0;
        }
    }
    // Drops dead, reused and sequenced entries. The rest slide down in order, so tweens keep
    // moving in the order they were made, and each record's entry follows: if the middle one of
    // three is dropped, the third goes from 2 to 1.
    if (_compact) {
        _compact = false;
        size_t kept = 0;
        for (size_t k = 0; k < _active.size(); ++k) {
            const uint32_t i = _active.index[k];
            const TweenCore& c = Core(i);
            if (c.id != _active.id[k] || c.killed || c.sequenced) continue;
            if (kept != k) _active.move(k, kept);
            Cold(i).entry = static_cast<uint32_t>(kept);
            ++kept;
        }
        _active.truncate(kept);
    }
    if (--_depth == 0) ReleasePending();
}

namespace {

// The lane's loop selects with integer masks rather than branches: the compiler may not
// speculate floating-point work past a branch, so branches would keep the loop narrow.
[[gnu::always_inline]] inline float Select(bool pick, float a, float b) {
    // True becomes a mask of all ones and false one of all zeros, so exactly one of the two bit
    // patterns gets through.
    const uint32_t mask = 0u - static_cast<uint32_t>(pick);
    return std::bit_cast<float>((std::bit_cast<uint32_t>(a) & mask) | (std::bit_cast<uint32_t>(b) & ~mask));
}

/// EaseCurve of one curve, its endpoints found by their bits (t == 0 holds for both zeros).
template <Ease E> [[gnu::always_inline]] inline float LaneEase(float t) {
    // 0x3f800000 is the bit pattern of 1.0f. Both ends are forced, so a curve begins at exactly 0
    // and ends at exactly 1 whatever EaseShape returns there.
    const uint32_t bits = std::bit_cast<uint32_t>(t);
    const float e = detail::EaseShape(E, t);
    return Select((bits & 0x7fffffffu) == 0, 0.0f, Select(bits == 0x3f800000u, 1.0f, e));
}

/// The lane's arithmetic for `count` entries, exactly as the long way does it for one.
template <class EaseOf>
[[gnu::always_inline]] inline void PredictEntries(size_t count, const uint32_t* __restrict flags,
                                                  float* __restrict position,
                                                  const float* __restrict duration,
                                                  const float* __restrict start,
                                                  const float* __restrict change, float dt, float unscaledDt,
                                                  float* __restrict prev, float* __restrict value,
                                                  uint32_t* __restrict moves, EaseOf easeOf) {
    using A = detail::ActiveTweens;
    // In the lane and on a clock that moves this frame, as a test of the flags: the loop then
    // compares no floats, which would keep it narrow.
    const bool normal = dt > 0, unscaled = unscaledDt > 0;
    // With both clocks moving, the kLane bit alone decides. With one moving, the kUnscaled bit
    // must also match that clock. With neither, want is 0xff, which the kLane bit on its own does
    // not equal, so nothing moves.
    const uint32_t mask = normal == unscaled ? A::kLane : A::kLane | A::kUnscaled;
    const uint32_t want = normal || unscaled ? (normal ? A::kLane : A::kLane | A::kUnscaled) : 0xffu;
    for (size_t j = 0; j < count; ++j) {
        const uint32_t f = flags[j];
        const float was = position[j];
        const float pos = was + Select((f & A::kUnscaled) != 0, unscaledDt, dt);
        const float left = duration[j] - pos;
        const float t = Select((f & A::kBack) != 0, left, pos) / duration[j];
        // Worked out even for entries that turn out not to move, including parked ones with old
        // data; such a value is not used, because the mark stays 0.
        value[j] = start[j] + change[j] * easeOf(j, t);
        // Within the loop, pos < duration: what is left is above zero (its bits, less one, below
        // those of infinity; NaN is not), so no float is compared.
        const bool within = std::bit_cast<uint32_t>(left) - 1u < 0x7f800000u;
        const bool move = ((f & mask) == want) & within;
        // The mark is 1 or 0 and Step compares it with kMoves. So kMoves has to be 1, and 0 must
        // be neither kStale nor kDone.
        moves[j] = move;
        prev[j] = was;
        // A declined entry keeps its old position, because Advance adds the frame's time itself.
        position[j] = Select(move, pos, was);
    }
}

/// PredictEntries for a block of lane tweens all on the game clock, playing forwards.
template <class EaseOf>
[[gnu::always_inline]] inline void PredictForward(float* __restrict position, const float* __restrict duration,
                                                  const float* __restrict start,
                                                  const float* __restrict change, float dt,
                                                  float* __restrict prev, float* __restrict value,
                                                  uint32_t* __restrict moves, EaseOf easeOf) {
    // Reads no flags: the caller has checked that each entry of the block has exactly the kLane
    // flag and that dt is above zero.
    for (size_t j = 0; j < detail::kLaneBlock; ++j) {
        const float was = position[j];
        const float pos = was + dt;
        const float left = duration[j] - pos;
        value[j] = start[j] + change[j] * easeOf(j, pos / duration[j]);
        // What is left passes only when above zero. Zero less one wraps to 0xffffffff, a negative
        // number has its top bit set, and both are too large; the smallest positive float gives 0
        // and passes.
        const bool within = std::bit_cast<uint32_t>(left) - 1u < 0x7f800000u;
        moves[j] = within;
        prev[j] = was;
        position[j] = Select(within, pos, was);
    }
}

/// Calls `f` with the ease as a compile-time constant (std::integral_constant).
template <class F> void WithEase(Ease ease, F&& f) {
    // A new curve must be listed here as well. For an ease without a case, f is not called, and
    // the block's values and marks would stay unwritten.
    switch (ease) {
#define KWIMBO_EASE_CASE(E)                                                                                \
    case Ease::E:                                                                                          \
        f(std::integral_constant<Ease, Ease::E>{});                                                        \
        return;
        KWIMBO_EASE_CASE(Linear)
        KWIMBO_EASE_CASE(InSine)
        KWIMBO_EASE_CASE(OutSine)
        KWIMBO_EASE_CASE(InOutSine)
        KWIMBO_EASE_CASE(InQuad)
        KWIMBO_EASE_CASE(OutQuad)
        KWIMBO_EASE_CASE(InOutQuad)
        KWIMBO_EASE_CASE(InCubic)
        KWIMBO_EASE_CASE(OutCubic)
        KWIMBO_EASE_CASE(InOutCubic)
        KWIMBO_EASE_CASE(InQuart)
        KWIMBO_EASE_CASE(OutQuart)
        KWIMBO_EASE_CASE(InOutQuart)
        KWIMBO_EASE_CASE(InQuint)
        KWIMBO_EASE_CASE(OutQuint)
        KWIMBO_EASE_CASE(InOutQuint)
        KWIMBO_EASE_CASE(InExpo)
        KWIMBO_EASE_CASE(OutExpo)
        KWIMBO_EASE_CASE(InOutExpo)
        KWIMBO_EASE_CASE(InCirc)
        KWIMBO_EASE_CASE(OutCirc)
        KWIMBO_EASE_CASE(InOutCirc)
        KWIMBO_EASE_CASE(InBack)
        KWIMBO_EASE_CASE(OutBack)
        KWIMBO_EASE_CASE(InOutBack)
        KWIMBO_EASE_CASE(InElastic)
        KWIMBO_EASE_CASE(OutElastic)
        KWIMBO_EASE_CASE(InOutElastic)
        KWIMBO_EASE_CASE(InBounce)
        KWIMBO_EASE_CASE(OutBounce)
        KWIMBO_EASE_CASE(InOutBounce)
#undef KWIMBO_EASE_CASE
    }
}

} // namespace

void TweenSystem::Predict(size_t first, size_t count, float dt, float unscaledDt, float* prev,
                          float* value, uint32_t* moves) {
    const uint32_t* flags = _active.flags.data() + first;
    const Ease* ease = _active.ease.data() + first;
    float* position = _active.position.data() + first;
    const float* duration = _active.duration.data() + first;
    const float* start = _active.start.data() + first;
    const float* change = _active.change.data() + first;
    // Only whole blocks can take the fixed-length loops. The tail of the list, or the rest of a
    // block after a stale mark, goes to the general loop at the end.
    if (count == detail::kLaneBlock) {
        // Bits that differ from the first ease, and from a lane tween on the game clock playing
        // forwards; two loops, each of one width, so both run wide.
        uint8_t eases = 0;
        for (size_t j = 0; j < detail::kLaneBlock; ++j)
            eases |= static_cast<uint8_t>(static_cast<uint8_t>(ease[j]) ^ static_cast<uint8_t>(ease[0]));
        uint32_t others = 0;
        for (size_t j = 0; j < detail::kLaneBlock; ++j)
            others |= flags[j] ^ detail::ActiveTweens::kLane;
        if (eases == 0) {
            // A whole block of one curve: the curve leaves the loop, which has a fixed length and
            // can run wide; a block all on the game clock and forwards needs no selects either.
            const bool forward = others == 0 && dt > 0;
            WithEase(ease[0], [&](auto curve) {
                auto easeOf = [](size_t, float t) { return LaneEase<decltype(curve)::value>(t); };
                if (forward)
                    PredictForward(position, duration, start, change, dt, prev, value, moves, easeOf);
                else
                    PredictEntries(detail::kLaneBlock, flags, position, duration, start, change, dt, unscaledDt, prev,
                                   value, moves, easeOf);
            });
            return;
        }
    }
    // Picks the curve entry by entry, through the same EaseCurve that the long way calls, so a
    // tween does not jump when it changes paths.
    PredictEntries(count, flags, position, duration, start, change, dt, unscaledDt, prev, value, moves,
                   [ease](size_t j, float t) { return detail::EaseCurve(ease[j], t); });
}

// Counts a sequence as one and leaves out the tweens inside it. The entries have to be checked one
// by one, since dead ones stay in the list until the next update closes the gaps.
int TweenSystem::ActiveCount() const {
    int n = 0;
    for (size_t k = 0; k < _active.size(); ++k) {
        const TweenCore& c = Core(_active.index[k]);
        if (c.id == _active.id[k] && !c.killed && !c.sequenced) ++n;
    }
    return n;
}

void TweenSystem::Log(int level, std::string_view message) const {
    // Level 0 is information, shown only when verbose; level 1 is a warning, dropped for errors
    // only; higher levels always get through.
    const LogBehaviour b = g_settings.logBehaviour;
    if (level == 0 && b != LogBehaviour::Verbose) return;
    if (level == 1 && b == LogBehaviour::ErrorsOnly) return;
    std::string line = "Tween: ";
    line += message;
    if (level == 0)
        engine::Log::Info(line);
    else if (level == 1)
        engine::Log::Warning(line);
    else
        engine::Log::Error(line);
}

// --- handles -----------------------------------------------------------------------------------

TweenCore* TweenSystem::Resolve(Tween t) {
    // The range is checked first, since a handle may come from another world's system with more
    // slots. The id then rejects a slot that has been reused, and a killed tween counts as gone
    // even before its slot is released.
    if (t._id == 0 || t._index >= _slotCount) return nullptr;
    TweenCore& c = Core(t._index);
    return c.id == t._id && !c.killed ? &c : nullptr;
}

bool TweenSystem::IsActive(Tween t) const {
    if (t._id == 0 || t._index >= _slotCount) return false;
    const TweenCore& c = Core(t._index);
    return c.id == t._id && !c.killed;
}

TweenCore* TweenSystem::Configurable(Tween t, const char* what) {
    TweenCore* c = Resolve(t);
    // An empty handle is passed over in silence; only one that once named a tween is worth a
    // message.
    if (!c && t._id != 0) Log(0, std::string(what) + " ignored: the tween has ended");
    return c;
}

// --- life --------------------------------------------------------------------------------------

Tween TweenSystem::Make(TweenKind kind, float duration) {
    // The free list is empty when every slot is taken, so one more chunk is added; existing
    // handles stay valid.
    if (_free.empty()) Reserve(_slotCount + kChunkSize);
    const uint32_t i = _free.back();
    _free.pop_back();
    TweenCore& c = Core(i);
    c = TweenCore{};
    // The cold record is reset field by field because its callbacks and items were already emptied
    // by ReleasePending. A field added to it has to be reset here or there, or it leaks into the
    // next tween.
    TweenCold& k = Cold(i);
    k.end = {};
    k.vibrato = 10;
    k.elasticity = 1;
    k.lastInsertTime = 0;
    // Marks a tween without an enclosing sequence; Root and the cycle check in Insert stop at this
    // value.
    k.parent = UINT32_MAX;
    k.rotateMode = RotateMode::Fast;
    k.axis = 0;
    k.target = {};
    k.transform = nullptr;
    k.delay = 0;
    k.elapsedDelay = 0;
    k.delayComplete = false;
    k.relative = false;
    k.hasFrom = false;
    k.playedOnce = false;
    k.applied = false;
    Sink(i) = {};
    c.id = NextId();
    c.kind = kind;
    c.duration = duration > 0 ? duration : 0; // also NaN
    // A sequence runs linearly unless told otherwise, so that its own curve does not bend the
    // timing of the tweens inside.
    if (kind == TweenKind::Sequence) c.ease = Ease::Linear;
    LaneChanging(); // the lane's arrays may move
    k.entry = static_cast<uint32_t>(_active.size());
    _active.push(i, c.id);
    return Tween(i, c.id);
}

// Only marks the tween and what it contains, because one of its callbacks may be running right
// now. onKill is not fired here but by Kill, so tweens inside a sequence, and failed ones, end
// without it.
void TweenSystem::MarkKilled(uint32_t i) {
    TweenCore& c = Core(i);
    if (c.killed) return;
    // Takes the entry out of the lane, so that later predictions do not call a dead tween's setter
    // while the entry is still in the list.
    Park(i);
    c.killed = true;
    c.running = false;
    _pending.push_back(i);
    _compact = true;
    if (c.kind != TweenKind::Sequence) return;
    // An id of 0 is a callback item. The id check passes over a slot that was released and given
    // to another tween.
    for (const SequenceItem& it : Cold(i).items)
        if (it.id != 0 && Core(it.index).id == it.id) MarkKilled(it.index);
}

void TweenSystem::ReleasePending() {
    // Destroying a callback may run destructors of what it captured; they may kill more.
    ++_depth;
    // Goes by index and reads the size each time, because the list may grow while it runs.
    for (size_t k = 0; k < _pending.size(); ++k) {
        const uint32_t i = _pending[k];
        TweenCold& cold = Cold(i);
        cold.getFloat = nullptr;
        cold.setFloat = nullptr;
        Sink(i) = {};
        cold.getVector = nullptr;
        cold.setVector = nullptr;
        cold.getColor = nullptr;
        cold.setColor = nullptr;
        cold.onStart = nullptr;
        cold.onUpdate = nullptr;
        cold.onComplete = nullptr;
        cold.onKill = nullptr;
        cold.items.clear();
        // The id is cleared and the slot freed only after its callbacks are gone. A tween made by
        // one of their destructors therefore cannot get a slot that is still being emptied.
        Core(i).id = 0;
        cold.transform = nullptr;
        _free.push_back(i);
    }
    _pending.clear();
    --_depth;
}

void TweenSystem::Kill(uint32_t i, bool complete) {
    TweenCore& c = Core(i);
    if (c.killed) return;
    ++_depth;
    // An endless tween has no end to jump to and is just killed. The jump uses Mode::Goto, so
    // onComplete fires but onStart and onUpdate do not.
    if (complete && c.loops >= 0 && !c.complete) {
        try {
            Goto(i, static_cast<double>(c.duration) * c.loops, Mode::Goto);
        } catch (const std::exception& ex) {
            Fail(i, ex.what());
        } catch (...) {
            Fail(i, "unknown exception");
        }
    }
    // onComplete, or a failure during the jump, may have killed the tween already; onKill is then
    // not fired from here.
    if (!c.killed) {
        // Marked before onKill runs, so a Kill of the same tween from inside that callback returns
        // at once.
        MarkKilled(i);
        Fire(i, Cold(i).onKill);
    }
    if (--_depth == 0) ReleasePending();
}

void TweenSystem::Complete(uint32_t i) {
    TweenCore& c = Core(i);
    // Endless tweens are left running here, whereas Kill with complete set would still end them.
    if (c.killed || c.loops < 0) return;
    Kill(i, true);
}

void TweenSystem::TargetLost(uint32_t i) {
    // A lost target ends the whole enclosing sequence, not just the tween that noticed it.
    const uint32_t root = Root(i);
    Log(g_settings.safeMode ? 0 : 1, "a tween was killed because its target was destroyed");
    Kill(root, false);
}

// Goes to the log whatever the log setting. The outermost sequence is stopped along with the
// tween, so it does not play on with a part missing.
void TweenSystem::Fail(uint32_t i, std::string_view what) {
    engine::Log::Exception(std::string("Tween failed and was killed: ") + std::string(what));
    MarkKilled(Root(i));
}

uint32_t TweenSystem::Root(uint32_t i) {
    while (Cold(i).parent != UINT32_MAX)
        i = Cold(i).parent;
    return i;
}

// A null target means every tween. Tweens inside a sequence are not matched by their own target;
// only the sequence's target counts, and the result counts a sequence once.
int TweenSystem::KillAll(const ObjectHandle* target, bool complete) {
    int count = 0;
    ++_depth;
    // Fixed before the first kill, so tweens made by the callbacks survive.
    const size_t n = _active.size();
    for (size_t k = 0; k < n; ++k) {
        const uint32_t i = _active.index[k];
        const TweenCore& c = Core(i);
        if (c.id != _active.id[k] || c.killed || c.sequenced) continue;
        if (target && !(Cold(i).target == *target)) continue;
        Kill(i, complete);
        ++count;
    }
    if (--_depth == 0) ReleasePending();
    return count;
}

// Returns whether the tween is killed afterwards; a caller that gets true must stop working on it.
// An exception from the callback is turned into a failure of the tween.
bool TweenSystem::Fire(uint32_t i, std::function<void()>& callback) {
    if (!callback) return Core(i).killed;
    // Run a moved-out copy: the callback may replace itself or end its tween while it runs.
    std::function<void()> fn = std::move(callback);
    // A moved-from std::function has no specified content, so it is emptied explicitly. The test
    // after the call can then tell whether the callback installed a successor.
    callback = nullptr;
    ++_depth;
    try {
        fn();
    } catch (const std::exception& ex) {
        Fail(i, ex.what());
    } catch (...) {
        Fail(i, "unknown exception");
    }
    --_depth;
    // Put back for the next time unless it was replaced. While it was running the slot was empty,
    // so moving the tween from inside it could not fire it again.
    if (!callback) callback = std::move(fn);
    return Core(i).killed;
}

// --- the lane ----------------------------------------------------------------------------------

void TweenSystem::LaneChanging() {
    if (_ahead.end == 0) return;
    // Entries not yet done have not written this frame's value: their positions go back to
    // where they stood, as the long way and the next prediction expect, and the update works
    // them out again.
    using A = detail::ActiveTweens;
    for (size_t k = _ahead.first; k < _ahead.end; ++k) {
        uint32_t& mark = _ahead.marks[k - _ahead.first];
        if (mark == A::kDone) continue;
        // Without this the frame would count twice: an entry moved from 0.5 to 0.6 and predicted
        // again would reach 0.7. Declined entries were not moved and only need the mark.
        if (mark == A::kMoves) _active.position[k] = _ahead.prev[k - _ahead.first];
        mark = A::kStale;
    }
    // The range is now empty, so further calls do nothing until the next prediction.
    _ahead.end = 0;
}

void TweenSystem::FailInRun(size_t first, size_t& j, std::string_view what, const uint32_t* marks, size_t end) {
    // The setter that threw is the last one of the run marked done.
    while (j + 1 < end && marks[j + 1] == detail::ActiveTweens::kDone)
        ++j;
    // With a run starting at 3 in which the setter of 4 threw, entries 3 and 4 are marked done and
    // 5 is not: j stops at 4, that tween fails, and the update goes on at 5.
    Fail(_active.index[first + j], what);
    ++j;
}

uint32_t TweenSystem::EntryOf(uint32_t i) {
    // The update knows the entry it takes the long way for; this spares a read of the record.
    if (_stepping < _active.size() && _active.index[_stepping] == i && _active.id[_stepping] == Core(i).id)
        return static_cast<uint32_t>(_stepping);
    // Compaction or reuse may have left this number pointing at another tween's entry, so index
    // and id are both compared. UINT32_MAX means that the tween has no entry in the list.
    const uint32_t k = Cold(i).entry;
    return k < _active.size() && _active.index[k] == i && _active.id[k] == Core(i).id ? k : UINT32_MAX;
}

// Takes a tween out of the lane, making its record the owner of the position again; does nothing
// if it is not there.
void TweenSystem::Park(uint32_t i) {
    TweenCore& c = Core(i);
    if (!c.shortPath) return;
    c.shortPath = false;
    const uint32_t k = EntryOf(i);
    if (k == UINT32_MAX) return;
    // Must come before the position is read, which could otherwise be a predicted one whose value
    // has not been written. The entry being stepped is already done and needs no such care.
    if (k != _stepping) LaneChanging();
    c.position = _active.position[k];
    // Without the kLane flag the predictions decline the entry, which sends it to Advance.
    _active.flags[k] = 0;
}

void TweenSystem::Relane(uint32_t i) {
    TweenCore& c = Core(i);
    const uint32_t k = EntryOf(i);
    // The lane neither checks targets nor fires onUpdate, so only a running float without either
    // may enter; others are parked.
    if (k == UINT32_MAX || !c.running || c.kind != TweenKind::Float || c.hasTarget || c.hasOnUpdate) {
        Park(i);
        return;
    }
    using A = detail::ActiveTweens;
    if (k != _stepping) LaneChanging();
    // A tween already in the lane has its current position in the array, and the one in the record
    // is old, so it must not be copied over.
    if (!c.shortPath) _active.position[k] = c.position;
    // Odd loops of a yoyo play backwards. The flag holds for one loop, and Goto comes back here
    // when the next one begins.
    const bool back = c.loopType == LoopType::Yoyo && (c.completedLoops & 1) != 0;
    _active.flags[k] = A::kLane | (c.updateType == UpdateType::Unscaled ? A::kUnscaled : 0) | (back ? A::kBack : 0);
    // From here on these are copies. A change of curve, duration, values or setter reaches the
    // lane only through another call of Relane.
    _active.ease[k] = c.ease;
    _active.duration[k] = c.duration;
    _active.start[k] = c.start.v[0];
    _active.change[k] = c.change.v[0];
    _active.sink[k] = Sink(i);
    c.shortPath = true;
}

// --- playing -----------------------------------------------------------------------------------

void TweenSystem::Advance(uint32_t i, float dt) {
    TweenCore& c = Core(i);
    // Negative and NaN steps count as no time.
    if (!(dt > 0)) dt = 0;
    if (c.running) {
        // The common case: a started tween moving within its current loop.
        const float pos = c.position + dt;
        // Strictly below the duration: reaching the end is left to Goto, which counts loops and
        // completes. This path does not call Relane, so a parked tween stays out of the lane until
        // its next Goto.
        if (pos < c.duration && dt > 0) {
            if (c.hasTarget && !ObjectRegistry::Resolve(Cold(i).target)) {
                TargetLost(i);
                return;
            }
            c.position = pos;
            if (c.kind == TweenKind::Float) {
                const bool back = c.loopType == LoopType::Yoyo && (c.completedLoops & 1) != 0;
                // Must give the same result as the lane's arithmetic, since a tween can change
                // between the two.
                const float e = detail::EaseCurve(c.ease, (back ? c.duration - pos : pos) / c.duration);
                Sink(i)(c.start.v[0] + c.change.v[0] * e);
            } else {
                ApplyValue(i);
            }
            if (c.hasOnUpdate) Fire(i, Cold(i).onUpdate);
            return;
        }
    }
    if (TweenCold& k = Cold(i); !k.delayComplete) {
        // With a delay of 0.5 s, 0.4 s waited and a step of 0.25 s, the tween starts and gets the
        // remaining 0.15 s.
        k.elapsedDelay += dt;
        if (k.elapsedDelay < k.delay) return;
        dt = k.elapsedDelay - k.delay; // the rest of the frame goes to the tween
        k.elapsedDelay = k.delay;
        k.delayComplete = true;
    } else if (dt == 0 && c.startupDone) {
        // A started tween on a frame without time writes nothing and fires nothing. One that has
        // not started goes on, so it can start even then.
        return;
    }
    // Time since the start over all loops: three loops of 2 s and a position of 0.5 give 6.5. It
    // is kept in double so that small steps still count after many loops.
    const double full = static_cast<double>(c.completedLoops) * c.duration + c.position;
    if (Goto(i, full + dt, Mode::Update)) return;
    // Killed only after Goto has fired onComplete, so onKill comes last.
    if (c.complete) Kill(i, false);
}

// Moves a tween to a time counted over all its loops, writes the value and fires what is due. True
// means the tween is dead and the caller must leave it alone.
bool TweenSystem::Goto(uint32_t i, double toFull, Mode mode, bool backwards) {
    TweenCore& c = Core(i);
    if (c.killed) return true;
    Park(i);
    if (c.hasTarget && !ObjectRegistry::Resolve(Cold(i).target)) {
        TargetLost(i);
        return true;
    }
    // Start values are read at the first move, not when the tween is made, so they include what
    // happened during a delay.
    if (!c.startupDone && Startup(i)) return true;
    if (mode == Mode::Update && !Cold(i).playedOnce) {
        // Set before the call, so onStart fires once even if it moves its own tween.
        Cold(i).playedOnce = true;
        if (Fire(i, Cold(i).onStart)) return true;
    }

    // Read after onStart, which may have moved the tween.
    const float prevPos = c.position;
    const int prevLoops = c.completedLoops;
    const bool wasComplete = c.complete;
    if (c.duration <= 0) {
        // A tween without duration is complete at once. Only a sequence playing backwards to or
        // before its start returns it to its beginning.
        const bool atStart = backwards && toFull <= 0;
        c.position = 0;
        c.complete = !atStart;
        c.completedLoops = atStart ? 0 : c.loops;
    } else {
        const double full =
            c.loops < 0 ? std::numeric_limits<double>::infinity() : static_cast<double>(c.duration) * c.loops;
        // Also catches NaN and the negative times that a rewinding sequence passes down.
        if (!(toFull > 0)) toFull = 0;
        int loops = 0;
        float pos = 0;
        if (toFull < full) {
            // With a duration of 0.5 and 3 loops, a time of 1.2 is below the full 1.5 and gives 2
            // completed loops and a position of about 0.2.
            loops = static_cast<int>(std::floor(toFull / c.duration));
            pos = static_cast<float>(toFull - static_cast<double>(loops) * c.duration);
            if (pos >= c.duration) { // rounding put us on the next loop's start
                pos = 0;
                ++loops;
            }
            if (pos < 0) pos = 0;
        }
        if (toFull >= full || (c.loops >= 0 && loops >= c.loops)) {
            c.completedLoops = c.loops;
            // A complete tween rests at the end of its last loop instead of at 0 of a loop that
            // does not exist; ApplyValue and ApplySequence rely on this.
            c.position = c.duration;
            c.complete = true;
        } else {
            c.completedLoops = loops;
            c.position = pos;
            c.complete = false;
        }
    }

    // Opens the short way in Advance. Tweens in a sequence are moved by it, and a sequence has to
    // go through its items, so neither qualifies.
    c.running = !c.complete && !c.sequenced && Cold(i).playedOnce && c.kind != TweenKind::Sequence;
    // Done before the value is written, because the setter and the callbacks may kill or change
    // the tween and must find the lane up to date.
    Relane(i);
    if (c.kind == TweenKind::Sequence) {
        if (ApplySequence(i, prevPos, prevLoops, mode)) return true;
    } else {
        ApplyValue(i);
    }
    if (mode == Mode::Update && c.hasOnUpdate && Fire(i, Cold(i).onUpdate)) return true;
    // Fires only on the step that completes the tween, in both modes.
    if (c.complete && !wasComplete && Cold(i).onComplete && Fire(i, Cold(i).onComplete)) return true;
    return c.killed;
}

bool TweenSystem::Startup(uint32_t i) {
    TweenCore& c = Core(i);
    TweenCold& k = Cold(i);
    // Set before the getters run. It also closes a sequence to further items.
    c.startupDone = true;
    if (c.loops < 0 && c.duration <= 0) c.loops = 1; // an endless loop of nothing would never end
    Transform* tr = k.transform;
    auto finish = [&](int channels) {
        for (int j = 0; j < channels; ++j) {
            // A relative end of 3 from a start of 2 becomes 5, with a change of 3. The end is
            // stored as an absolute value because ApplyValue lands on it exactly.
            if (k.relative) k.end.v[j] += c.start.v[j];
            c.change.v[j] = k.end.v[j] - c.start.v[j];
        }
    };
    switch (c.kind) {
    case TweenKind::Float:
        if (!k.hasFrom) c.start.v[0] = k.getFloat();
        finish(1);
        break;
    case TweenKind::Vector:
        if (!k.hasFrom) c.start = FromVector(k.getVector());
        finish(3);
        break;
    case TweenKind::Color:
        if (!k.hasFrom) {
            const engine::Color col = k.getColor();
            c.start = {{col.r, col.g, col.b, col.a}};
        }
        finish(4);
        break;
    case TweenKind::Fade:
        if (!k.hasFrom) c.start.v[0] = k.getColor().a;
        finish(1);
        break;
    case TweenKind::Position:
        if (!k.hasFrom) c.start = FromVector(tr->position());
        finish(3);
        break;
    case TweenKind::LocalPosition:
        if (!k.hasFrom) c.start = FromVector(tr->localPosition());
        finish(3);
        break;
    case TweenKind::LocalAxis: {
        const Vector3 p = tr->localPosition();
        if (!k.hasFrom) c.start.v[0] = k.axis == 0 ? p.x : (k.axis == 1 ? p.y : p.z);
        finish(1);
        break;
    }
    case TweenKind::LocalScale:
        if (!k.hasFrom) c.start = FromVector(tr->localScale());
        finish(3);
        break;
    case TweenKind::Rotation:
    case TweenKind::LocalRotation:
        if (!k.hasFrom)
            c.start = FromVector(c.kind == TweenKind::Rotation ? tr->eulerAngles() : tr->localEulerAngles());
        // These two take the difference as given, so a turn may go past 360 degrees; the other
        // case goes the shorter way.
        if (k.relative || k.rotateMode == RotateMode::FastBeyond360) {
            finish(3);
        } else {
            for (int j = 0; j < 3; ++j) {
                c.change.v[j] = ShortestDelta(c.start.v[j], k.end.v[j]);
                // The end is restated to match the path taken: from 350 to 10 the change is 20 and
                // the end 370. Landing on it then causes no jump in the angles.
                k.end.v[j] = c.start.v[j] + c.change.v[j];
            }
        }
        break;
    case TweenKind::RotationQuaternion:
    case TweenKind::LocalRotationQuaternion:
        if (!k.hasFrom)
            c.start = FromQuaternion(c.kind == TweenKind::RotationQuaternion ? tr->rotation()
                                                                             : tr->localRotation());
        // No change is stored for quaternions, since ApplyValue interpolates between start and end
        // directly.
        if (k.relative) k.end = FromQuaternion(ToQuaternion(c.start) * ToQuaternion(k.end));
        break;
    case TweenKind::PunchPosition:
        // For punches, end holds the punch itself, not a value to arrive at, so only the start is
        // read.
        c.start = FromVector(tr->localPosition());
        break;
    case TweenKind::PunchRotation:
        c.start = FromVector(tr->localEulerAngles());
        c.change = FromQuaternion(tr->localRotation()); // restored exactly at the end
        break;
    case TweenKind::PunchScale:
        c.start = FromVector(tr->localScale());
        break;
    case TweenKind::Interval:
    case TweenKind::Sequence:
        break;
    }
    // A getter may have killed the tween.
    return c.killed;
}

void TweenSystem::WriteValue(uint32_t i, const TweenValue& v) {
    TweenCore& c = Core(i);
    TweenCold& k = Cold(i);
    Transform* tr = k.transform;
    switch (c.kind) {
    case TweenKind::Float:
        Sink(i)(v.v[0]);
        break;
    case TweenKind::Vector:
        k.setVector(ToVector(v));
        break;
    case TweenKind::Color:
        k.setColor({v.v[0], v.v[1], v.v[2], v.v[3]});
        break;
    case TweenKind::Fade: {
        // The colour is read afresh each time and only its alpha replaced, so changes made
        // elsewhere to the other channels are kept. LocalAxis below does the same with the other
        // two axes.
        engine::Color col = k.getColor();
        col.a = v.v[0];
        k.setColor(col);
        break;
    }
    case TweenKind::Position:
        tr->SetPosition(ToVector(v));
        break;
    case TweenKind::LocalPosition:
    case TweenKind::PunchPosition:
        tr->SetLocalPosition(ToVector(v));
        break;
    case TweenKind::LocalAxis: {
        Vector3 p = tr->localPosition();
        (k.axis == 0 ? p.x : (k.axis == 1 ? p.y : p.z)) = v.v[0];
        tr->SetLocalPosition(p);
        break;
    }
    case TweenKind::LocalScale:
    case TweenKind::PunchScale:
        tr->SetLocalScale(ToVector(v));
        break;
    case TweenKind::Rotation:
        tr->SetRotation(Quaternion::Euler(ToVector(v)));
        break;
    case TweenKind::LocalRotation:
    case TweenKind::PunchRotation:
        tr->SetLocalRotation(Quaternion::Euler(ToVector(v)));
        break;
    case TweenKind::RotationQuaternion:
        tr->SetRotation(ToQuaternion(v));
        break;
    case TweenKind::LocalRotationQuaternion:
        tr->SetLocalRotation(ToQuaternion(v));
        break;
    case TweenKind::Interval:
    case TweenKind::Sequence:
        break;
    }
}

void TweenSystem::ApplyValue(uint32_t i) {
    TweenCore& c = Core(i);
    if (c.kind == TweenKind::Interval) return;
    // On completion completedLoops equals loops, one past the last loop played. A yoyo of 2 loops
    // ends in cycle 1, which runs backwards, so it finishes at its start value.
    const int cycle = c.complete ? c.loops - 1 : c.completedLoops;
    const bool back = c.loopType == LoopType::Yoyo && (cycle & 1) != 0;
    float t = c.position;
    float e;
    // Goes straight to one end, as dividing by a zero duration would give NaN.
    if (c.duration <= 0) {
        e = c.complete && !back ? 1.0f : 0.0f;
        t = e;
    } else {
        if (back) t = c.duration - t;
        e = detail::EaseCurve(c.ease, t / c.duration);
    }

    switch (c.kind) {
    case TweenKind::PunchPosition:
    case TweenKind::PunchScale:
    case TweenKind::PunchRotation: {
        // A punch starts and ends at its start value, so both ends are treated alike, and rotation
        // gets its saved quaternion back instead of one rebuilt from angles.
        const bool atStart = c.duration <= 0 || t <= 0 || t >= c.duration;
        if (atStart && c.kind == TweenKind::PunchRotation) {
            Cold(i).transform->SetLocalRotation(ToQuaternion(c.change));
            return;
        }
        const Vector3 offset = atStart ? Vector3::zero() : PunchOffset(c, Cold(i), t);
        WriteValue(i, FromVector(ToVector(c.start) + offset));
        return;
    }
    case TweenKind::RotationQuaternion:
    case TweenKind::LocalRotationQuaternion:
        WriteValue(i, e == 1.0f ? Cold(i).end
                                : (e == 0.0f ? c.start
                                             : FromQuaternion(Quaternion::SlerpUnclamped(
                                                   ToQuaternion(c.start), ToQuaternion(Cold(i).end), e))));
        return;
    default:
        break;
    }
    // Land exactly on the end and start values, whatever the rounding of start + change.
    if (e == 1.0f) {
        WriteValue(i, Cold(i).end);
    } else if (e == 0.0f) {
        WriteValue(i, c.start);
    } else {
        TweenValue v;
        for (int j = 0; j < 4; ++j)
            v.v[j] = c.start.v[j] + c.change.v[j] * e;
        WriteValue(i, v);
    }
}

bool TweenSystem::ApplySequence(uint32_t i, float prevPos, int prevLoops, Mode mode) {
    TweenCore& c = Core(i);
    const float dur = c.duration;
    const bool yoyo = c.loopType == LoopType::Yoyo;
    // The sequence's own curve bends its clock: the position on the timeline is eased before the
    // items are looked up.
    auto eased = [&](float p) {
        return c.ease == Ease::Linear || dur <= 0 ? p : dur * detail::EaseCurve(c.ease, p / dur);
    };
    // The number of loop borders crossed since the last call; a long frame may cross several, and
    // each loop is then played in full.
    const int steps = c.completedLoops - prevLoops;
    const float newPos = eased(c.position);
    // An odd loop of a yoyo runs the timeline from its end to 0, so positions are mirrored as the
    // duration minus the position.
    const bool useInverse = yoyo && !c.complete && (c.completedLoops & 1) != 0;
    // What sits at 0 runs once as the sequence starts, not again on the next frame.
    bool fresh = !Cold(i).applied;
    Cold(i).applied = true;
    float from = eased(prevPos);
    float to = 0;
    if (steps < 0) {
        // Rewound by an enclosing sequence: undo everything after the new position.
        if (newPos <= 0) Cold(i).applied = false;
        return ApplyCycle(i, dur, newPos, Mode::Goto, false);
    }
    if (steps > 0) {
        // A restarting sequence of 2 s that goes from 1.5 to 0.5 of the next loop plays 1.5 to 2,
        // rewinds to 0 and plays 0 to 0.5. A yoyo plays 1.5 to 2 and then 2 back to 1.5.
        bool inverse = yoyo && (prevLoops & 1) != 0;
        for (int s = 0; s < steps; ++s) {
            if (s == 0) {
                if (inverse) from = dur - from;
            } else if (yoyo) {
                // The next leg begins where the last one ended, without a rewind between them.
                from = to;
                fresh = false;
            } else {
                // Rewinds use Mode::Goto, so callbacks on the timeline do not fire while things
                // are put back.
                if (ApplyCycle(i, dur, 0, Mode::Goto, false)) return true;
                from = 0;
                fresh = true;
            }
            to = inverse ? 0 : dur;
            if (ApplyCycle(i, from, to, mode, fresh)) return true;
            if (yoyo) inverse = !inverse;
        }
        // The last loop has been played to its end above and there is no next one to enter.
        if (c.complete) return false;
        from = useInverse ? dur : 0;
        fresh = false;
        if (!yoyo) { // a restart rewinds everything, then plays from the top
            if (ApplyCycle(i, dur, 0, Mode::Goto, false)) return true;
            fresh = true;
        }
    } else if (useInverse) {
        from = dur - from;
    }
    return ApplyCycle(i, from, useInverse ? dur - newPos : newPos, mode, fresh);
}

// Takes the items from one timeline position to another, in either direction. True means the
// sequence was killed on the way and the caller must stop.
bool TweenSystem::ApplyCycle(uint32_t i, float from, float to, Mode mode, bool fresh) {
    std::vector<SequenceItem>& items = Cold(i).items; // fixed once the sequence has started
    const size_t n = items.size();
    if (to >= from) {
        for (size_t j = 0; j < n; ++j) {
            SequenceItem& it = items[j];
            // Passes over items outside the span. One ending exactly at from was handled by the
            // step that arrived there: a callback at 1.0 runs on the way from 0.5 to 1.0, not
            // again from 1.0 to 1.5. A fresh start at 0 is the exception, as nothing has arrived
            // there before.
            if (it.start > to || it.end < from || (it.end == from && !(fresh && from <= 0))) continue;
            if (it.id == 0) {
                if (mode == Mode::Update && Fire(i, it.callback)) return true;
            } else {
                const TweenCore& child = Core(it.index);
                if (child.id != it.id) continue;
                double go = std::max(0.0, static_cast<double>(to) - it.start);
                // Once the timeline is past the item's end, the child gets at least its full
                // length, since a rounded difference could fall just short and leave it
                // incomplete.
                if (to >= it.end) go = std::max(go, static_cast<double>(child.duration) * child.loops);
                Goto(it.index, go, mode);
            }
            // A child's callback, failure or lost target may have ended the whole sequence.
            if (Core(i).killed) return true;
        }
    } else {
        // Undone in reverse order, so where several tweens write the same value, the earliest one
        // has the last word.
        for (size_t j = n; j-- > 0;) {
            SequenceItem& it = items[j];
            if (it.end < to || it.start > from) continue;
            if (it.id == 0) {
                if (mode == Mode::Update && Fire(i, it.callback)) return true;
            } else {
                const TweenCore& child = Core(it.index);
                // A child that has not started has changed nothing, and moving it now would read
                // its start value too early.
                if (child.id != it.id || !child.startupDone) continue;
                // This time is negative when the timeline is before the child's start; Goto raises
                // it to 0, and the backwards flag lets a child without duration return to its
                // beginning.
                Goto(it.index, static_cast<double>(to) - it.start, mode, true);
            }
            if (Core(i).killed) return true;
        }
    }
    return false;
}

// --- sequences ---------------------------------------------------------------------------------

void TweenSystem::Insert(Sequence s, float at, Tween t) {
    TweenCore* sc = Resolve(s);
    if (!sc || sc->kind != TweenKind::Sequence) {
        Log(0, "adding to a sequence ignored: the sequence has ended");
        return;
    }
    if (sc->startupDone) {
        Log(1, "adding to a sequence ignored: a sequence cannot change once it has started");
        return;
    }
    TweenCore* tc = Resolve(t);
    if (!tc) {
        Log(1, "adding a tween to a sequence ignored: the tween has ended");
        return;
    }
    // Walks up through the enclosing sequences, since one that came to contain itself would make
    // Root and the kill loop run forever.
    bool cycle = t._index == s._index;
    for (uint32_t p = Cold(s._index).parent; p != UINT32_MAX && !cycle; p = Cold(p).parent)
        cycle = p == t._index;
    if (cycle || tc->sequenced || tc->startupDone) {
        Log(1, "adding a tween to a sequence ignored: a tween joins one sequence, before it starts");
        return;
    }
    if (tc->loops < 0) {
        Log(1, "a tween with endless loops inside a sequence plays its loop once");
        // Without an end, the sequence could not work out its own length.
        tc->loops = 1;
    }
    // The sequence moves the tween from now on; its entry in the active list is ignored and
    // dropped by the next update.
    tc->sequenced = true;
    _compact = true;
    Cold(t._index).parent = s._index;
    TweenCold& tk = Cold(t._index);
    // Inserted at 1 with a delay of 0.5, a duration of 2 and 3 loops, the tween covers 1.5 to 7.5
    // on the timeline.
    at = std::max(0.0f, at) + tk.delay; // its delay becomes a gap on the timeline
    tk.delay = 0;
    tk.elapsedDelay = 0;
    tk.delayComplete = true;
    Cold(s._index).lastInsertTime = at;
    const float end = at + tc->duration * static_cast<float>(tc->loops);
    if (end > sc->duration) sc->duration = end;
    std::vector<SequenceItem>& items = Cold(s._index).items;
    // Keeps the items sorted by start. upper_bound places a new one after those with the same
    // start, so they run in the order they were added.
    auto pos = std::upper_bound(items.begin(), items.end(), at,
                                [](float v, const SequenceItem& it) { return v < it.start; });
    items.insert(pos, SequenceItem{t._index, t._id, at, end, {}});
}

void TweenSystem::InsertCallback(Sequence s, float at, std::function<void()> callback) {
    TweenCore* sc = Resolve(s);
    if (!sc || sc->kind != TweenKind::Sequence) {
        Log(0, "adding to a sequence ignored: the sequence has ended");
        return;
    }
    if (sc->startupDone) {
        Log(1, "adding to a sequence ignored: a sequence cannot change once it has started");
        return;
    }
    at = std::max(0.0f, at);
    Cold(s._index).lastInsertTime = at;
    // A callback placed after the last tween lengthens the sequence, so that it is reached.
    if (at > sc->duration) sc->duration = at;
    std::vector<SequenceItem>& items = Cold(s._index).items;
    auto pos = std::upper_bound(items.begin(), items.end(), at,
                                [](float v, const SequenceItem& it) { return v < it.start; });
    // Id 0 marks a callback, and equal start and end make it a single point on the timeline.
    items.insert(pos, SequenceItem{0, 0, at, at, std::move(callback)});
}

// --- settings ----------------------------------------------------------------------------------

void Tween::Init(const TweenSettings& settings) {
    g_settings = settings;
    if (g_settings.capacity < 0) g_settings.capacity = 0;
    if (g_settings.recycleTweens) {
        g_settings.recycleTweens = false;
        engine::Log::Warning("Tween: recycling is not offered; every tween keeps its own handle");
    }
    // Without a current world nothing is reserved now; a system made later takes the capacity from
    // the settings in its constructor.
    if (TweenSystem* s = TweenSystem::Current()) s->Reserve(static_cast<size_t>(g_settings.capacity));
    // Indexed by the value of LogBehaviour, so the texts must keep the order of that enum.
    static constexpr const char* kLog[] = {"errors only", "default", "verbose"};
    if (g_settings.logBehaviour == LogBehaviour::Verbose)
        engine::Log::Info(std::string("Tween: initialised (recycling off, safe mode ") +
                          (g_settings.safeMode ? "on" : "off") + ", logging " +
                          kLog[static_cast<int>(g_settings.logBehaviour)] + ", capacity " +
                          std::to_string(g_settings.capacity) + ")");
}

} // namespace engine
