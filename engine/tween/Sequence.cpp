/*
 * Builds a timeline one item at a time: the methods work out the time at which a tween, callback
 * or gap belongs and leave the storing of tweens and callbacks to TweenSystem. Two values carry
 * the state between calls: the sequence's duration, where appending happens, and lastInsertTime,
 * where joining happens. The interval methods edit that state directly, so they check for
 * themselves that the sequence is live and has not started.
 */
#include "engine/tween/Sequence.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

using detail::TweenCore;
using detail::TweenKind;

Sequence Sequence::Create() {
    TweenSystem* s = TweenSystem::Current();
    if (!s) {
        Log::Error("Tween: Sequence::Create failed: no world is running");
        return {};
    }
    const Tween t = s->Make(TweenKind::Sequence, 0);
    return Sequence(t.index(), t.id());
}

Sequence Sequence::Append(Tween tween) const {
    if (TweenSystem* s = TweenSystem::Current())
        if (const TweenCore* c = s->Resolve(*this)) s->Insert(*this, c->duration, tween);
    return *this;
}

Sequence Sequence::Join(Tween tween) const {
    if (TweenSystem* s = TweenSystem::Current())
        if (s->Resolve(*this)) s->Insert(*this, s->Cold(_index).lastInsertTime, tween);
    return *this;
}

Sequence Sequence::Insert(float seconds, Tween tween) const {
    if (TweenSystem* s = TweenSystem::Current()) s->Insert(*this, seconds, tween);
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    TweenSystem* s = TweenSystem::Current();
    TweenCore* c = s ? s->Resolve(*this) : nullptr;
    if (!c || c->kind != TweenKind::Sequence) return *this;
    if (c->startupDone) {
        s->Log(1, "AppendInterval ignored: a sequence cannot change once it has started");
        return *this;
    }
    // lastInsertTime stays put: with the last item at 0.3 and a duration of 0.6,
    // AppendInterval(0.5) sends the next Append to 1.1 while a Join still goes to 0.3.
    if (seconds > 0) c->duration += seconds;
    return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
    TweenSystem* s = TweenSystem::Current();
    TweenCore* c = s ? s->Resolve(*this) : nullptr;
    if (!c || c->kind != TweenKind::Sequence) return *this;
    if (c->startupDone) {
        s->Log(1, "PrependInterval ignored: a sequence cannot change once it has started");
        return *this;
    }
    // Written this way round so that NaN is turned away along with zero and negative values.
    if (!(seconds > 0)) return *this;
    c->duration += seconds;
    // Shifted together with the items so that a later Join still lines up with the item added
    // last.
    s->Cold(_index).lastInsertTime += seconds;
    for (detail::SequenceItem& it : s->Cold(_index).items) {
        it.start += seconds;
        it.end += seconds;
    }
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> callback) const {
    if (TweenSystem* s = TweenSystem::Current())
        if (const TweenCore* c = s->Resolve(*this))
            s->InsertCallback(*this, c->duration, std::move(callback));
    return *this;
}

Sequence Sequence::InsertCallback(float seconds, std::function<void()> callback) const {
    if (TweenSystem* s = TweenSystem::Current()) s->InsertCallback(*this, seconds, std::move(callback));
    return *this;
}

} // namespace engine
