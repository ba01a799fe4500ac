/*
 * Runs a state machine over procedural clips and lays each clip's pose on the node's transform as
 * an offset from a rest pose. Setters fill named parameters; a step tests transitions against
 * them, enters at most one new state, advances that state's time and writes the pose. A `_state`
 * of -1 means there is nothing to play. The `_written` values hold what the transform last stored,
 * which tells writes by other code apart from our own.
 */
#include "engine/anim/Animator.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace engine {

Animator::Parameter* Animator::Find(std::string_view name) {
    for (Parameter& p : _parameters)
        if (p.name == name) return &p;
    return nullptr;
}

const Animator::Parameter* Animator::Find(std::string_view name) const {
    for (const Parameter& p : _parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// Finds or creates the parameter. An existing one takes the new type but keeps its stored values,
// so SetBool on a trigger turns it into a Bool that ConsumeTrigger then refuses. Use the returned
// reference at once: adding another parameter can move the storage.
Animator::Parameter& Animator::Slot(std::string_view name, AnimatorParameterType type) {
    if (Parameter* p = Find(name)) {
        p->type = type;
        return *p;
    }
    Parameter& p = _parameters.emplace_back();
    p.name = std::string(name);
    p.type = type;
    // Kept index for index with `_parameters`; SetTrigger and TriggerCount find the count by the
    // parameter's position.
    _triggerCounts.push_back(0);
    return p;
}

void Animator::DeclareParameter(std::string_view name, AnimatorParameterType type) {
    if (!Find(name)) Slot(name, type);
}

void Animator::SetBool(std::string_view name, bool value) {
    Slot(name, AnimatorParameterType::Bool).boolValue = value;
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = Find(name);
    return p && p->boolValue;
}

void Animator::SetInteger(std::string_view name, int value) {
    Slot(name, AnimatorParameterType::Int).intValue = value;
}

int Animator::GetInteger(std::string_view name) const {
    const Parameter* p = Find(name);
    return p ? p->intValue : 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    Slot(name, AnimatorParameterType::Float).floatValue = value;
}

float Animator::GetFloat(std::string_view name) const {
    const Parameter* p = Find(name);
    return p ? p->floatValue : 0.0f;
}

void Animator::SetTrigger(std::string_view name) {
    Parameter& p = Slot(name, AnimatorParameterType::Trigger);
    p.boolValue = true;
    // Counts calls, not pending triggers: two sets before one consume leave the count at 2, and
    // neither consuming nor resetting lowers it.
    ++_triggerCounts[static_cast<size_t>(&p - _parameters.data())];
}

void Animator::ResetTrigger(std::string_view name) {
    if (Parameter* p = Find(name); p && p->type == AnimatorParameterType::Trigger) p->boolValue = false;
}

bool Animator::GetTrigger(std::string_view name) const {
    const Parameter* p = Find(name);
    return p && p->type == AnimatorParameterType::Trigger && p->boolValue;
}

bool Animator::ConsumeTrigger(std::string_view name) {
    Parameter* p = Find(name);
    if (!p || p->type != AnimatorParameterType::Trigger || !p->boolValue) return false;
    p->boolValue = false;
    return true;
}

int Animator::TriggerCount(std::string_view name) const {
    const Parameter* p = Find(name);
    return p ? _triggerCounts[static_cast<size_t>(p - _parameters.data())] : 0;
}

void Animator::ResetTriggers() {
    for (Parameter& p : _parameters)
        if (p.type == AnimatorParameterType::Trigger) p.boolValue = false;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Done before the early return below, so the old clip's offset comes off even when the new
    // controller is null. It also clears `_posed`, so the next pose samples its rest afresh.
    RestorePose();
    _controller = std::move(controller);
    _stateTime = 0.0f;
    _state = -1;
    if (!_controller || _controller->states.empty()) return;
    // A default of 5 among 3 states becomes 2, and a negative one becomes 0.
    _state = std::clamp(_controller->defaultState, 0, static_cast<int>(_controller->states.size()) - 1);
}

void Animator::RestorePose() {
    if (!_posed) return;
    Transform& t = transform();
    // Only the channels nobody else has written since: those still carry our offset.
    if (t.localPosition() == _writtenPosition) t.SetLocalPosition(_restPosition);
    if (t.localScale() == _writtenScale) t.SetLocalScale(_restScale);
    if (t.localRotation() == _writtenRotation) t.SetLocalRotation(_restRotation);
    _posed = false;
}

std::string_view Animator::currentStateName() const {
    return _state >= 0 ? std::string_view(_controller->states[static_cast<size_t>(_state)].name)
                       : std::string_view();
}

bool Animator::Holds(const AnimatorTransition& t) const {
    // Fire assigns `toState` unchecked, so its range is settled here.
    if (t.toState < 0 || t.toState >= static_cast<int>(_controller->states.size())) return false;
    if (t.hasExitTime) {
        const ProceduralClip& clip = _controller->states[static_cast<size_t>(_state)].clip;
        // A looping clip has no end, so an exit-time transition out of one never holds.
        if (clip.loop || _stateTime < clip.duration) return false;
    } else if (t.conditions.empty()) {
        return false; // a transition needs a reason to fire
    }
    for (const AnimatorCondition& c : t.conditions) {
        const Parameter* p = Find(c.parameter);
        // A missing parameter counts as 0: Less with threshold 1 holds for a name never set,
        // Greater with threshold 0 does not.
        const float v = !p                                      ? 0.0f
                        : p->type == AnimatorParameterType::Int ? static_cast<float>(p->intValue)
                                                                : p->floatValue;
        switch (c.mode) {
        case ConditionMode::If:
            if (!p || !p->boolValue) return false;
            break;
        case ConditionMode::IfNot:
            if (p && p->boolValue) return false;
            break;
        case ConditionMode::Greater:
            if (!(v > c.threshold)) return false;
            break;
        case ConditionMode::Less:
            if (!(v < c.threshold)) return false;
            break;
        case ConditionMode::Trigger:
            if (!p || p->type != AnimatorParameterType::Trigger || !p->boolValue) return false;
            break;
        }
    }
    return true;
}

void Animator::Fire(const AnimatorTransition& t) {
    // Holds only looks at triggers; they are used up here, so a transition that fails on another
    // condition leaves its trigger pending.
    for (const AnimatorCondition& c : t.conditions)
        if (c.mode == ConditionMode::Trigger) ConsumeTrigger(c.parameter);
    _state = t.toState;
    _stateTime = 0.0f;
}

void Animator::Step(float dt) {
    if (_state < 0) return;
    bool fired = false;
    // These go before the state's own transitions, and the first that holds wins. Skipping the
    // current state keeps a condition that stays true from restarting it every step.
    for (const AnimatorTransition& t : _controller->anyStateTransitions)
        if (t.toState != _state && Holds(t)) {
            Fire(t);
            fired = true;
            break;
        }
    if (!fired)
        for (const AnimatorTransition& t : _controller->states[static_cast<size_t>(_state)].transitions)
            if (Holds(t)) {
                Fire(t);
                break;
            }
    const AnimatorState& s = _controller->states[static_cast<size_t>(_state)];
    float speed = 1.0f;
    // An unset parameter reads as 0 and is clamped like any value: with limits 0.5 and 2 the clip
    // plays at 0.5.
    if (!s.speedParameter.empty()) speed = std::clamp(GetFloat(s.speedParameter), s.speedMin, s.speedMax);
    // A state entered in this step already receives its dt: from 0, a dt of 0.02 at speed 1.5
    // poses it at 0.03.
    _stateTime += dt * speed;
    ApplyPose();
}

void Animator::ApplyPose() {
    ClipPose pose = _controller->states[static_cast<size_t>(_state)].clip.Evaluate(_stateTime);
    pose.position += _overlay.position;
    pose.scale = Vector3::Scale(pose.scale, _overlay.scale);
    pose.eulerAngles += _overlay.eulerAngles;
    Transform& t = transform();
    // The rest pose is whatever the node holds without our offset: a channel that game code
    // set since our last write (a heading, a respawn) becomes the new rest.
    if (!_posed || t.localPosition() != _writtenPosition) _restPosition = t.localPosition();
    if (!_posed || t.localScale() != _writtenScale) _restScale = t.localScale();
    if (!_posed || t.localRotation() != _writtenRotation) _restRotation = t.localRotation();
    // Built from the rest, not from the current value, so offsets do not pile up: rest x 2 with
    // offset 0.5 writes 2.5, and offset 0.7 in the next step writes 2.7. Had other code set x to 5
    // in between, the rest would be 5 and the result 5.7.
    _writtenPosition = _restPosition + pose.position;
    _writtenScale =
        Vector3(_restScale.x * pose.scale.x, _restScale.y * pose.scale.y, _restScale.z * pose.scale.z);
    _writtenRotation = pose.eulerAngles == Vector3::zero()
                           ? _restRotation
                           : _restRotation * Quaternion::Euler(pose.eulerAngles);
    t.SetLocalPosition(_writtenPosition);
    t.SetLocalScale(_writtenScale);
    t.SetLocalRotation(_writtenRotation);
    // Read back what the transform stored, so the next comparison is exact.
    _writtenPosition = t.localPosition();
    _writtenScale = t.localScale();
    _writtenRotation = t.localRotation();
    _posed = true;
}

void Animator::Update() {
    Step(Time::deltaTime());
}

} // namespace engine
