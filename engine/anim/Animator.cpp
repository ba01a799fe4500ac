#include "engine/anim/Animator.h"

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

Animator::Parameter& Animator::Slot(std::string_view name, AnimatorParameterType type) {
    if (Parameter* p = Find(name)) {
        p->type = type;
        return *p;
    }
    Parameter& p = _parameters.emplace_back();
    p.name = std::string(name);
    p.type = type;
    _triggerCounts.push_back(0);
    return p;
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

} // namespace engine
