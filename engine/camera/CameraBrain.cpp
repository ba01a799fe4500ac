/*
 * Turns the states of the virtual cameras into one pose for this object. LateUpdate only chooses
 * the clock; ManualUpdate does the step and Apply writes the result out. _output is both the last
 * pose shown and the start of the next blend, so a camera change must copy it before the new pose
 * overwrites it.
 */
#include "engine/camera/CameraBrain.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace engine {

float CameraBrain::blendProgress() const {
    if (!_blending || _blend.time <= 0) return 1.0f;
    return std::min(_blendElapsed / _blend.time, 1.0f);
}

CameraBlendDefinition CameraBrain::BlendFor(const VirtualCamera* from, const VirtualCamera* to) const {
    const std::string_view fromName = from ? std::string_view(from->gameObject().name) : std::string_view{};
    const std::string_view toName = to ? std::string_view(to->gameObject().name) : std::string_view{};
    // An exact pair first, then one side named and the other any, then the default.
    const CameraBlendDefinition* anyMatch = nullptr;
    // A wildcard hit doesn't end the search: from A to B, an entry for any to B loses to a later
    // one for A to B. Among wildcards the first listed wins.
    for (const CustomBlend& b : customBlends) {
        const bool fromOk = b.from.empty() || b.from == fromName;
        const bool toOk = b.to.empty() || b.to == toName;
        if (!fromOk || !toOk) continue;
        if (!b.from.empty() && !b.to.empty()) return b.blend;
        if (!anyMatch) anyMatch = &b.blend;
    }
    return anyMatch ? *anyMatch : defaultBlend;
}

void CameraBrain::LateUpdate() {
    ManualUpdate(ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void CameraBrain::ManualUpdate(float dt) {
    auto& reg = world().GetOrAddSystem<VirtualCameraRegistry>();
    // Runs before the choice, so a camera that becomes live now already has this step's state.
    for (VirtualCamera* c : reg.active())
        c->UpdateCameraState(dt);
    VirtualCamera* best = reg.Best();
    VirtualCamera* previous = _live.Get();
    if (best != previous) {
        // The very first camera cuts in, as there is no view to blend from.
        if (best && _hasOutput) {
            _blend = BlendFor(previous, best);
            _blending = !_blend.isCut();
            _blendFrom = _output; // blend on from what is on screen now, mid-blend or not
            _blendElapsed = 0;
        } else {
            _blending = false;
        }
        _live = best;
    }
    reg.live = best;
    if (!best) return; // no candidate: the camera stays where it is
    if (_blending) {
        _blendElapsed += dt;
        const float t = _blend.time > 0 ? _blendElapsed / _blend.time : 1.0f;
        // The start is frozen but the target is read afresh, so the blend follows a moving camera.
        _output = CameraState::Lerp(_blendFrom, best->state(), _blend.Evaluate(t));
        if (t >= 1.0f) _blending = false;
    } else {
        _output = best->state();
    }
    _hasOutput = true;
    Apply();
}

void CameraBrain::Apply() {
    transform().SetPositionAndRotation(_output.position, _output.rotation);
    if (Camera* cam = GetComponent<Camera>()) cam->fieldOfView = _output.fieldOfView;
}

} // namespace engine
