#pragma once
/// Drives the main camera from the virtual cameras: each LateUpdate it updates the active
/// virtual cameras, picks the live one and, when that changes, blends from the view shown at
/// that moment to the new camera over the blend's time and curve (an interrupted blend blends
/// on from wherever it was, without a jump). The result moves this object's transform and sets
/// the field of view of its Camera, if it has one.
#include "engine/camera/CameraState.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace engine {

class CameraBrain final : public Component {
public:
    /// Blend used unless a custom blend names the pair.
    CameraBlendDefinition defaultBlend{BlendStyle::EaseInOut, 2.0f};
    /// A blend for a pair of cameras by their objects' names; "" matches any camera.
    struct CustomBlend {
        std::string from, to;
        CameraBlendDefinition blend;
    };
    std::vector<CustomBlend> customBlends;
    /// Blend and damp with unscaled time (keeps moving while the game is paused).
    bool ignoreTimeScale = false;

    VirtualCamera* activeVirtualCamera() const { return _live.Get(); }
    bool isBlending() const { return _blending; }
    /// 0..1 through the current blend (1 when not blending).
    float blendProgress() const;
    const CameraState& outputState() const { return _output; }

    /// The blend that would be used from one camera to the next.
    CameraBlendDefinition BlendFor(const VirtualCamera* from, const VirtualCamera* to) const;

    void LateUpdate() override;
    /// One brain step of `deltaTime` seconds (LateUpdate calls it with the frame time).
    void ManualUpdate(float deltaTime);

private:
    void Apply();
    Ref<VirtualCamera> _live;
    CameraState _output, _blendFrom;
    CameraBlendDefinition _blend;
    float _blendElapsed = 0;
    bool _blending = false;
    bool _hasOutput = false;
};

} // namespace engine
