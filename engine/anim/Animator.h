#pragma once
/// Animation parameters of one animated object (named bool, int, float and trigger values) and
/// the player of its state machine: with a controller set, each frame it fires the first
/// transition whose conditions hold (consuming triggers), advances the current state's clip and
/// writes the clip's pose onto its own transform, relative to the rest pose captured when the
/// controller was set.
///
/// Parameters are created on first set; reading one that was never set gives false / 0.
/// Setting an existing parameter never allocates, so per-frame writes are free after warm-up.
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

#include <memory>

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
    /// Adds parameter `name` at rest unless it exists, so setting it later allocates nothing.
    void DeclareParameter(std::string_view name, AnimatorParameterType type);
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

    /// Plays `controller` from its default state. Null stops playing and puts the rest pose back.
    /// The rest pose is the node's local pose without the clip's offset; whatever other code
    /// writes to the node (a heading, a placement) becomes the new rest.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return _controller.get(); }
    /// Index of the current state, or -1 without a controller.
    int currentState() const { return _state; }
    /// Name of the current state ("" without a controller).
    std::string_view currentStateName() const;
    /// Seconds of clip time played in the current state (speed-scaled).
    float stateTime() const { return _stateTime; }
    /// A pose laid over the clip's from the next frame on (position added, scale multiplied,
    /// rotation applied after), for game code that bends the model (squash and stretch, a
    /// wobble) without a state of its own. The rest pose stays as it was.
    void SetOverlay(const ClipPose& overlay) { _overlay = overlay; }
    const ClipPose& overlay() const { return _overlay; }
    /// Advances the state machine by `dt` seconds and applies the pose (Update calls it).
    void Step(float dt);

    void Update() override;

private:
    bool Holds(const AnimatorTransition& t) const;
    void Fire(const AnimatorTransition& t);
    void ApplyPose();
    void RestorePose();
    std::shared_ptr<const AnimatorController> _controller;
    int _state = -1;
    float _stateTime = 0.0f;
    Vector3 _restPosition;
    Vector3 _restScale = Vector3::one();
    Quaternion _restRotation;
    Vector3 _writtenPosition;
    Vector3 _writtenScale;
    Quaternion _writtenRotation;
    bool _posed = false; ///< the transform carries an offset we wrote
    ClipPose _overlay;
    Parameter* Find(std::string_view name);
    const Parameter* Find(std::string_view name) const;
    Parameter& Slot(std::string_view name, AnimatorParameterType type);
    std::vector<Parameter> _parameters;
    std::vector<int> _triggerCounts; ///< parallel to _parameters
};

} // namespace engine
