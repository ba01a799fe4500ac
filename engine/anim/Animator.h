#pragma once
/// Animation parameters of one animated object: named bool, int, float and trigger values that
/// the object's state machine reads. Game code sets them; the animation player (drawn by the
/// render side) reads them and consumes triggers when their transition fires.
///
/// Parameters are created on first set; reading one that was never set gives false / 0.
/// Setting an existing parameter never allocates, so per-frame writes are free after warm-up.
#include "engine/core/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Bool, Int, Float, Trigger };

class Animator final : public Component {
public:
    struct Parameter {
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Bool;
        bool boolValue = false; ///< also a trigger's "set, not yet consumed"
        int intValue = 0;
        float floatValue = 0.0f;
    };

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;

    /// Sets the trigger; it stays set until a transition consumes it or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    /// Whether the trigger is set (not yet consumed).
    bool GetTrigger(std::string_view name) const;
    /// Reads and clears the trigger in one go, as a firing transition does: true if it was set.
    bool ConsumeTrigger(std::string_view name);
    /// How many times SetTrigger was called on `name` since creation (each jump is one).
    int TriggerCount(std::string_view name) const;

    /// Every parameter, in order of creation.
    const std::vector<Parameter>& parameters() const { return _parameters; }
    /// Clears every trigger (bools, ints and floats keep their values).
    void ResetTriggers();

private:
    Parameter* Find(std::string_view name);
    const Parameter* Find(std::string_view name) const;
    Parameter& Slot(std::string_view name, AnimatorParameterType type);
    std::vector<Parameter> _parameters;
    std::vector<int> _triggerCounts; ///< parallel to _parameters
};

} // namespace engine
