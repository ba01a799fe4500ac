#pragma once
/// A state machine description an Animator plays: states, each a procedural clip, and
/// transitions that fire on parameter conditions. Shared read-only between animators.
#include "engine/anim/ProceduralClip.h"

#include <string>
#include <vector>

namespace engine {

enum class ConditionMode {
    If,      ///< bool parameter is true
    IfNot,   ///< bool parameter is false
    Greater, ///< float/int parameter > threshold
    Less,    ///< float/int parameter < threshold
    Trigger  ///< trigger is set; firing consumes it
};

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int toState = 0;
    /// All must hold. With none, the transition fires on exit time alone.
    std::vector<AnimatorCondition> conditions;
    /// Fire only once the current (one-shot) clip has played through.
    bool hasExitTime = false;
};

struct AnimatorState {
    std::string name;
    ProceduralClip clip;
    /// Playback speed is multiplied by this float parameter when named (e.g. "Speed"), clamped
    /// to [speedMin, speedMax].
    std::string speedParameter;
    float speedMin = 0.5f;
    float speedMax = 2.0f;
    /// Checked in order; the first that holds fires.
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorController {
    std::vector<AnimatorState> states;
    int defaultState = 0;
    /// Checked before the current state's own, from any state (not to the current one).
    std::vector<AnimatorTransition> anyStateTransitions;

    /// Index of the state named `name`, or -1.
    int FindState(const std::string& name) const {
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i].name == name) return static_cast<int>(i);
        return -1;
    }
};

} // namespace engine
