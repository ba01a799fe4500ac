#pragma once
/// A timeline of tweens, intervals and callbacks, played as one tween.
///
///   _seq = engine::Sequence::Create()
///              .Append(fadeIn)                 // 0.0 .. 0.3
///              .Append(engine::Tween::Rotate(wrist, {30, 0, 0}, 0.3f))
///              .Join(scalePop)                 // starts with the rotation
///              .AppendInterval(0.5f)
///              .AppendCallback([this] { ... })
///              .SetLoops(-1);
///
/// Tweens given to a sequence belong to it from then on: they do not run by themselves, their
/// own delay becomes a gap before them on the timeline, endless loops become one loop, and Kill
/// on their handles does nothing (kill the sequence). Each reads its start value when the
/// sequence first reaches it. When a restart loop begins, the sequence rewinds its tweens to
/// their start values in reverse order (no callbacks run while rewinding). A sequence cannot be
/// changed once it has started. Sequences ease linearly unless SetEase is called.
#include "engine/tween/Tween.h"

namespace engine {

class Sequence : public Tween {
public:
    constexpr Sequence() = default;
    /// An empty sequence, started by the next tween update.
    static Sequence Create();

    /// Adds `tween` at the current end of the sequence.
    Sequence Append(Tween tween) const;
    /// Adds `tween` at the start time of the tween or callback added last.
    Sequence Join(Tween tween) const;
    /// Adds `tween` at `seconds` from the sequence's start.
    Sequence Insert(float seconds, Tween tween) const;
    /// Lengthens the sequence by `seconds` of nothing.
    Sequence AppendInterval(float seconds) const;
    /// Moves everything in the sequence `seconds` later.
    Sequence PrependInterval(float seconds) const;
    /// Calls `callback` when the sequence reaches its current end.
    Sequence AppendCallback(std::function<void()> callback) const;
    /// Calls `callback` when the sequence passes `seconds` from its start.
    Sequence InsertCallback(float seconds, std::function<void()> callback) const;

    // The settings of Tween, returning the sequence.
    Sequence SetEase(Ease ease) const { return Keep(Tween::SetEase(ease)); }
    Sequence SetDelay(float seconds) const { return Keep(Tween::SetDelay(seconds)); }
    Sequence SetLoops(int loops, LoopType type = LoopType::Restart) const {
        return Keep(Tween::SetLoops(loops, type));
    }
    Sequence SetUpdate(UpdateType type) const { return Keep(Tween::SetUpdate(type)); }
    Sequence SetUpdate(bool ignoreTimeScale) const { return Keep(Tween::SetUpdate(ignoreTimeScale)); }
    Sequence SetTarget(ObjectHandle target) const { return Keep(Tween::SetTarget(target)); }
    Sequence SetTarget(const Object& target) const { return Keep(Tween::SetTarget(target)); }
    Sequence OnStart(std::function<void()> cb) const { return Keep(Tween::OnStart(std::move(cb))); }
    Sequence OnUpdate(std::function<void()> cb) const { return Keep(Tween::OnUpdate(std::move(cb))); }
    Sequence OnComplete(std::function<void()> cb) const { return Keep(Tween::OnComplete(std::move(cb))); }
    Sequence OnKill(std::function<void()> cb) const { return Keep(Tween::OnKill(std::move(cb))); }

private:
    friend class TweenSystem;
    constexpr Sequence(uint32_t index, uint32_t id) : Tween(index, id) {}
    Sequence Keep(Tween) const { return *this; }
};

} // namespace engine
