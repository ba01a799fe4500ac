/*
 * Creates tweens and changes them through handles. Creation calls check their arguments, take a
 * slot from TweenSystem::Make and fill its cold record with the end value and the accessors or
 * transform; transform tweens share one path that also ties them to their scene object. Settings
 * pass a Configurable check before they write, while Kill, Complete and Duration resolve the
 * handle first. Without a current system, creation logs an error and returns an inert handle, on
 * which further chained calls do nothing. The state lives in TweenSystem; a Tween carries just an
 * index and an id.
 */
#include "engine/tween/Tween.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <exception>
#include <string>

namespace engine {

using detail::TweenCold;
using detail::TweenCore;
using detail::TweenKind;

namespace {

// Logs the failure itself, so a caller that gets null only has to return an inert handle. It uses
// the global Log because there is no system whose own Log could be called.
TweenSystem* SystemFor(const char* what) {
    TweenSystem* s = TweenSystem::Current();
    if (!s) Log::Error(std::string("Tween: ") + what + " failed: no world is running");
    return s;
}

} // namespace

// --- creation ------------------------------------------------------------------------------------

Tween Tween::Float(std::function<float()> getter, std::function<void(float)> setter, float to,
                   float duration) {
    TweenSystem* s = SystemFor("Float");
    if (!s) return {};
    // Checked while the tween is being made, because calling an empty std::function throws, and
    // that would happen frames away from the code that passed it.
    if (!getter || !setter) {
        s->Log(2, "Float needs a getter and a setter");
        return {};
    }
    return s->MakeFloat(std::move(getter), {}, std::move(setter), to, duration);
}

Tween Tween::FloatTo(std::function<float()> getter, detail::FloatSink setter, float to, float duration) {
    TweenSystem* s = SystemFor("Float");
    if (!s) return {};
    if (!getter) {
        s->Log(2, "Float needs a getter and a setter");
        return {};
    }
    // The empty std::function in the third place tells MakeFloat to keep the sink as given.
    return s->MakeFloat(std::move(getter), setter, {}, to, duration);
}

// Takes either a ready sink or a std::function setter, and a non-empty setter wins. Float passes a
// setter with an empty sink, FloatTo the reverse, so both kinds of tween end up with one sink to
// write through.
Tween TweenSystem::MakeFloat(std::function<float()> getter, detail::FloatSink sink,
                             std::function<void(float)> setter, float to, float duration) {
    Tween t = Make(TweenKind::Float, duration);
    TweenCold& k = Cold(t._index);
    k.end.v[0] = to;
    k.getFloat = std::move(getter);
    if (setter) {
        // The sink refers to the function by address, so it has to point at the one kept in the
        // tween's cold record; the parameter is gone once this call returns.
        k.setFloat = std::move(setter);
        sink = detail::FloatSink::Through(&k.setFloat);
    }
    Sink(t._index) = sink;
    return t;
}

Tween Tween::Vector(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to,
                    float duration) {
    TweenSystem* s = SystemFor("Vector");
    if (!s) return {};
    if (!getter || !setter) {
        s->Log(2, "Vector needs a getter and a setter");
        return {};
    }
    Tween t = s->Make(TweenKind::Vector, duration);
    s->Cold(t._index).end = {{to.x, to.y, to.z, 0}};
    s->Cold(t._index).getVector = std::move(getter);
    s->Cold(t._index).setVector = std::move(setter);
    return t;
}

Tween Tween::Color(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
                   engine::Color to, float duration) {
    TweenSystem* s = SystemFor("Color");
    if (!s) return {};
    if (!getter || !setter) {
        s->Log(2, "Color needs a getter and a setter");
        return {};
    }
    Tween t = s->Make(TweenKind::Color, duration);
    s->Cold(t._index).end = {{to.r, to.g, to.b, to.a}};
    s->Cold(t._index).getColor = std::move(getter);
    s->Cold(t._index).setColor = std::move(setter);
    return t;
}

Tween Tween::Fade(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter, float to,
                  float duration) {
    TweenSystem* s = SystemFor("Fade");
    if (!s) return {};
    if (!getter || !setter) {
        s->Log(2, "Fade needs a getter and a setter");
        return {};
    }
    Tween t = s->Make(TweenKind::Fade, duration);
    // Channel 0 holds the target alpha here, not red: a fade has a single number as its goal,
    // which is also why SetFrom accepts one channel for it.
    s->Cold(t._index).end.v[0] = to;
    s->Cold(t._index).getColor = std::move(getter);
    s->Cold(t._index).setColor = std::move(setter);
    return t;
}

Tween Tween::Interval(float seconds) {
    TweenSystem* s = SystemFor("Interval");
    if (!s) return {};
    return s->Make(TweenKind::Interval, seconds);
}

Tween Tween::DelayedCall(float seconds, std::function<void()> callback, bool ignoreTimeScale) {
    // With no world running, Interval has already logged the error and the two chained settings
    // find no system, so the callback is dropped without being called.
    return Interval(seconds).SetUpdate(ignoreTimeScale).OnComplete(std::move(callback));
}

// Static, so that the Tween factories can call it without knowing whether a system exists; the
// null check is made once here for all transform tweens. A caller that sets more fields afterwards
// must test the returned id first, since 0 means nothing was made.
Tween TweenSystem::NewTransformTween(const char* what, TweenKind kind, Transform& transform,
                                     detail::TweenValue end, float duration) {
    TweenSystem* s = TweenSystem::Current();
    if (!s) {
        Log::Error(std::string("Tween: ") + what + " failed: no world is running");
        return {};
    }
    return s->MakeTransform(kind, transform, end, duration);
}

Tween TweenSystem::MakeTransform(TweenKind kind, Transform& transform, detail::TweenValue end,
                                 float duration) {
    Tween t = Make(kind, duration);
    TweenCold& k = Cold(t._index);
    k.end = end;
    // A raw pointer, valid only while the object lives. The handle stored next to it is what
    // reveals that the object is gone, so pointer, handle and hasTarget must be set together.
    k.transform = &transform;
    k.target = transform.gameObject().handle();
    Core(t._index).hasTarget = true;
    return t;
}

Tween Tween::Move(Transform& transform, Vector3 to, float duration) {
    return TweenSystem::NewTransformTween("Move", TweenKind::Position, transform, {{to.x, to.y, to.z, 0}},
                                          duration);
}

Tween Tween::LocalMove(Transform& transform, Vector3 to, float duration) {
    return TweenSystem::NewTransformTween("LocalMove", TweenKind::LocalPosition, transform,
                                          {{to.x, to.y, to.z, 0}}, duration);
}

Tween Tween::LocalMoveAxis(Transform& transform, int axis, float to, float duration) {
    Tween t = TweenSystem::NewTransformTween("LocalMoveAxis", TweenKind::LocalAxis, transform,
                                             {{to, 0, 0, 0}}, duration);
    // The target value sits in channel 0 whichever axis is meant, and the axis is kept apart from
    // it. Numbers out of range are clamped rather than refused: 5 becomes 2 (z) and -1 becomes 0
    // (x).
    if (TweenSystem* s = TweenSystem::Current(); s && t._id)
        s->Cold(t._index).axis = static_cast<uint8_t>(std::clamp(axis, 0, 2));
    return t;
}

Tween Tween::Rotate(Transform& transform, Vector3 euler, float duration, RotateMode mode) {
    // The angles are stored unwrapped, so 720 is still 720 when FastBeyond360 needs it for two
    // full turns.
    Tween t = TweenSystem::NewTransformTween("Rotate", TweenKind::Rotation, transform,
                                             {{euler.x, euler.y, euler.z, 0}}, duration);
    // Written after creation because the shared transform path has no parameter for the mode.
    if (TweenSystem* s = TweenSystem::Current(); s && t._id) s->Cold(t._index).rotateMode = mode;
    return t;
}

Tween Tween::LocalRotate(Transform& transform, Vector3 euler, float duration, RotateMode mode) {
    Tween t = TweenSystem::NewTransformTween("LocalRotate", TweenKind::LocalRotation, transform,
                                             {{euler.x, euler.y, euler.z, 0}}, duration);
    if (TweenSystem* s = TweenSystem::Current(); s && t._id) s->Cold(t._index).rotateMode = mode;
    return t;
}

Tween Tween::RotateQuaternion(Transform& transform, Quaternion to, float duration) {
    return TweenSystem::NewTransformTween("RotateQuaternion", TweenKind::RotationQuaternion, transform,
                                          {{to.x, to.y, to.z, to.w}}, duration);
}

Tween Tween::LocalRotateQuaternion(Transform& transform, Quaternion to, float duration) {
    return TweenSystem::NewTransformTween("LocalRotateQuaternion", TweenKind::LocalRotationQuaternion,
                                          transform, {{to.x, to.y, to.z, to.w}}, duration);
}

Tween Tween::Scale(Transform& transform, Vector3 to, float duration) {
    return TweenSystem::NewTransformTween("Scale", TweenKind::LocalScale, transform, {{to.x, to.y, to.z, 0}},
                                          duration);
}

Tween Tween::Scale(Transform& transform, float to, float duration) {
    // This is still a three-channel tween, so its From needs a Vector3: From(0.0f) brings one
    // channel where SetFrom expects three, and is ignored with a warning.
    return Scale(transform, Vector3{to, to, to}, duration);
}

Tween TweenSystem::NewPunch(const char* what, TweenKind kind, Transform& transform, Vector3 punch,
                            float duration, int vibrato, float elasticity) {
    // For a punch the end value holds the swing, an offset from the start rather than a place to
    // arrive at.
    Tween t = NewTransformTween(what, kind, transform, {{punch.x, punch.y, punch.z, 0}}, duration);
    if (TweenSystem* s = TweenSystem::Current(); s && t.id()) s->SetPunch(t, vibrato, elasticity);
    return t;
}

// Vibrato -3 with elasticity 1.5 is stored as 0 and 1. The handle must be live, because its slot
// is used without a check; NewPunch tests the id before it calls.
void TweenSystem::SetPunch(Tween t, int vibrato, float elasticity) {
    detail::TweenCold& k = Cold(t._index);
    k.vibrato = std::max(0, vibrato);
    k.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
}

Tween Tween::PunchPosition(Transform& transform, Vector3 punch, float duration, int vibrato,
                           float elasticity) {
    return TweenSystem::NewPunch("PunchPosition", TweenKind::PunchPosition, transform, punch, duration,
                                 vibrato, elasticity);
}

Tween Tween::PunchRotation(Transform& transform, Vector3 punch, float duration, int vibrato,
                           float elasticity) {
    return TweenSystem::NewPunch("PunchRotation", TweenKind::PunchRotation, transform, punch, duration,
                                 vibrato, elasticity);
}

Tween Tween::PunchScale(Transform& transform, Vector3 punch, float duration, int vibrato, float elasticity) {
    return TweenSystem::NewPunch("PunchScale", TweenKind::PunchScale, transform, punch, duration, vibrato,
                                 elasticity);
}

// --- settings ------------------------------------------------------------------------------------

TweenCore* TweenSystem::ConfigurableNow(Tween t, const char* what) {
    // A non-null result proves that a system exists and that the handle may be changed, which is
    // why the settings below use Current() again without testing it.
    TweenSystem* s = TweenSystem::Current();
    return s ? s->Configurable(t, what) : nullptr;
}

Tween Tween::SetEase(Ease ease) const {
    if (TweenCore* c = TweenSystem::ConfigurableNow(*this, "SetEase")) {
        c->ease = ease;
        // Setters that change the ease, loops, clock, target or presence of an update callback
        // call Relane once the core field is written; those for the delay, the relative flag and
        // the other callbacks do not.
        TweenSystem::Current()->Relane(_index);
    }
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    TweenCore* c = TweenSystem::ConfigurableNow(*this, "SetDelay");
    if (!c) return *this;
    // A delay can change only while it is still being waited out. Once either flag is set, a new
    // value would come too late to have a meaning.
    if (TweenSystem::Current()->Cold(_index).delayComplete || c->startupDone) {
        TweenSystem::Current()->Log(1, "SetDelay ignored: the tween has started or belongs to a sequence");
        return *this;
    }
    // Negative values and NaN both fail the comparison and become 0.
    TweenSystem::Current()->Cold(_index).delay = seconds > 0 ? seconds : 0;
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) const {
    TweenCore* c = TweenSystem::ConfigurableNow(*this, "SetLoops");
    if (!c) return *this;
    if (c->sequenced) {
        TweenSystem::Current()->Log(1, "SetLoops ignored: the tween belongs to a sequence");
        return *this;
    }
    // Every negative count means endless and is stored as -1, and 0 is raised to one play: -5
    // gives -1, 0 gives 1 and 3 stays 3.
    c->loops = loops < 0 ? -1 : std::max(1, loops);
    c->loopType = type;
    TweenSystem::Current()->Relane(_index);
    return *this;
}

Tween Tween::SetRelative(bool relative) const {
    TweenCore* c = TweenSystem::ConfigurableNow(*this, "SetRelative");
    if (!c) return *this;
    // A relative target is worked out from the start value when the tween starts, so the flag has
    // to be settled before then.
    if (c->startupDone) {
        TweenSystem::Current()->Log(1, "SetRelative ignored: the tween has started");
        return *this;
    }
    TweenSystem::Current()->Cold(_index).relative = relative;
    return *this;
}

Tween Tween::SetUpdate(UpdateType type) const {
    if (TweenCore* c = TweenSystem::ConfigurableNow(*this, "SetUpdate")) {
        c->updateType = type;
        TweenSystem::Current()->Relane(_index);
    }
    return *this;
}

Tween Tween::SetUpdate(bool ignoreTimeScale) const {
    return SetUpdate(ignoreTimeScale ? UpdateType::Unscaled : UpdateType::Normal);
}

Tween Tween::SetTarget(ObjectHandle target) const {
    if (TweenCore* c = TweenSystem::ConfigurableNow(*this, "SetTarget")) {
        // A transform tween stays tied to its own object: that is what keeps its pointer safe.
        detail::TweenCold& k = TweenSystem::Current()->Cold(_index);
        if (k.transform) {
            TweenSystem::Current()->Log(1, "SetTarget ignored: a transform tween is tied to its object");
            return *this;
        }
        k.target = target;
        // Index 0 marks an empty handle, so passing one unties the tween from its object.
        c->hasTarget = target.index != 0;
        TweenSystem::Current()->Relane(_index);
    }
    return *this;
}

Tween Tween::SetTarget(const Object& target) const {
    return SetTarget(target.handle());
}

Tween Tween::From(float from) const {
    TweenSystem* s = TweenSystem::Current();
    // The last argument is the number of channels supplied. SetFrom compares it with what the kind
    // of tween needs, so a From of the wrong type is refused instead of leaving channels at 0.
    if (s) s->SetFrom(*this, {{from, 0, 0, 0}}, 1);
    return *this;
}

Tween Tween::From(Vector3 from) const {
    TweenSystem* s = TweenSystem::Current();
    if (s) s->SetFrom(*this, {{from.x, from.y, from.z, 0}}, 3);
    return *this;
}

Tween Tween::From(engine::Color from) const {
    TweenSystem* s = TweenSystem::Current();
    if (s) s->SetFrom(*this, {{from.r, from.g, from.b, from.a}}, 4);
    return *this;
}

// Stores the start value and also writes it out during this call, without waiting for the delay to
// pass. Everything that can refuse the value is checked before start and hasFrom change, so an
// ignored call leaves the tween as it was.
void TweenSystem::SetFrom(Tween t, detail::TweenValue from, int channels) {
    TweenCore* c = Configurable(t, "From");
    if (!c) return;
    if (c->startupDone) {
        Log(1, "From ignored: the tween has started");
        return;
    }
    // Kinds missing from the switch, such as punches and intervals, keep 0, which no From overload
    // passes, so they are refused. From(0.5f) brings one channel: it fits a Fade but not a Color,
    // which needs four.
    int expected = 0;
    switch (c->kind) {
    case TweenKind::Float:
    case TweenKind::Fade:
    case TweenKind::LocalAxis:
        expected = 1;
        break;
    case TweenKind::Vector:
    case TweenKind::Position:
    case TweenKind::LocalPosition:
    case TweenKind::LocalScale:
    case TweenKind::Rotation:
    case TweenKind::LocalRotation:
    case TweenKind::RotationQuaternion:
    case TweenKind::LocalRotationQuaternion:
        expected = 3;
        break;
    case TweenKind::Color:
        expected = 4;
        break;
    default:
        break;
    }
    if (expected != channels) {
        Log(1, "From ignored: the value does not fit this kind of tween");
        return;
    }
    const ObjectHandle& target = Cold(t._index).target;
    // Guards the write below, since a transform pointer dangles once its object is destroyed.
    // Index 0 means no object is tied, and skips the test.
    if (target.index != 0 && !ObjectRegistry::Resolve(target)) return;
    // Quaternion tweens take From as Euler angles, which is why they expect three channels above
    // although they store four. Converting before start is set keeps start and end in the same
    // form.
    if (c->kind == TweenKind::RotationQuaternion || c->kind == TweenKind::LocalRotationQuaternion) {
        const Quaternion q = Quaternion::Euler(from.v[0], from.v[1], from.v[2]);
        from = {{q.x, q.y, q.z, q.w}};
    }
    c->start = from;
    Cold(t._index).hasFrom = true;
    const uint32_t i = t._index;
    // The write can run a setter supplied by the user, which may throw or call back into the tween
    // system. The raised count keeps nested calls from reaching ReleasePending while this level is
    // still working on slot i.
    ++_depth;
    try {
        WriteValue(i, from);
    } catch (const std::exception& ex) {
        Fail(i, ex.what());
    } catch (...) {
        Fail(i, "unknown exception");
    }
    // Reached after a failure too, because the handlers above do not rethrow; a skipped decrement
    // would leave the count above 0 and block this release from then on. A call made inside
    // another level leaves the release to the outer one.
    if (--_depth == 0) ReleasePending();
}

// Each event holds one callback, so a second call replaces the first. If the handle is refused,
// the callback is simply discarded with the parameter.
Tween Tween::OnStart(std::function<void()> callback) const {
    if (TweenSystem* s = TweenSystem::Current())
        if (s->Configurable(*this, "OnStart")) s->Cold(_index).onStart = std::move(callback);
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> callback) const {
    if (TweenSystem* s = TweenSystem::Current())
        if (TweenCore* c = s->Configurable(*this, "OnUpdate")) {
            // Must be read before the move below, which leaves the parameter in an unspecified
            // state. An empty function is accepted and clears the flag.
            c->hasOnUpdate = static_cast<bool>(callback);
            s->Relane(_index);
            s->Cold(_index).onUpdate = std::move(callback);
        }
    return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) const {
    if (TweenSystem* s = TweenSystem::Current())
        if (s->Configurable(*this, "OnComplete")) s->Cold(_index).onComplete = std::move(callback);
    return *this;
}

Tween Tween::OnKill(std::function<void()> callback) const {
    if (TweenSystem* s = TweenSystem::Current())
        if (s->Configurable(*this, "OnKill")) s->Cold(_index).onKill = std::move(callback);
    return *this;
}

// --- control -------------------------------------------------------------------------------------

bool Tween::IsActive() const {
    // Id 0 marks an inert handle, so there is nothing to look up.
    if (_id == 0) return false;
    TweenSystem* s = TweenSystem::Current();
    return s && s->IsActive(*this);
}

void Tween::Kill(bool complete) const {
    if (_id == 0) return;
    TweenSystem* s = TweenSystem::Current();
    TweenCore* c = s ? s->Resolve(*this) : nullptr;
    if (!c) return;
    // The timeline still holds this tween as an item, so ending it alone is refused and the caller
    // is pointed to the sequence.
    if (c->sequenced) {
        s->Log(1, "Kill ignored: the tween belongs to a sequence; kill the sequence");
        return;
    }
    s->Kill(_index, complete);
}

void Tween::Complete() const {
    if (_id == 0) return;
    TweenSystem* s = TweenSystem::Current();
    TweenCore* c = s ? s->Resolve(*this) : nullptr;
    if (!c) return;
    if (c->sequenced) {
        s->Log(1, "Complete ignored: the tween belongs to a sequence");
        return;
    }
    s->Complete(_index);
}

// Gives 0 for an inert handle, a missing system or a tween that has ended, so 0 alone does not
// tell whether a tween exists; IsActive does. For a sequence still being built it is the length so
// far.
float Tween::Duration() const {
    TweenSystem* s = _id ? TweenSystem::Current() : nullptr;
    const TweenCore* c = s ? s->Resolve(*this) : nullptr;
    return c ? c->duration : 0.0f;
}

int Tween::KillAll(ObjectHandle target, bool complete) {
    TweenSystem* s = TweenSystem::Current();
    // A non-null pointer limits the kill to tweens tied to that handle, while the overload for the
    // whole world passes nullptr. It points at this function's own parameter, so it is valid only
    // during the call.
    return s ? s->KillAll(&target, complete) : 0;
}

int Tween::KillAll(const Object& target, bool complete) {
    return KillAll(target.handle(), complete);
}

int Tween::KillAll(bool complete) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->KillAll(nullptr, complete) : 0;
}

} // namespace engine
