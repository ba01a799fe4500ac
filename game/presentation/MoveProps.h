#pragma once
/// Placement data that travels with a level prop (its group, the layers it is placed on, the
/// height offset, the head that may look at something, the variants and their renderers and
/// colliders, the displacement along its anchor). The game never acts on it: it is read by the
/// tools that lay props out.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <string>
#include <vector>

namespace engine {
class Collider;
class MeshRenderer;
} // namespace engine

namespace Pobbin::Game {

class MoveProps : public engine::Component {
public:
    /// Range of `displ`.
    static constexpr float kMinDispl = 0.0f;
    static constexpr float kMaxDispl = 1.0f;

    std::string PropGroupName;
    /// Collision layers a prop is placed on: 12, 14 and 15.
    int layerMaskField = 53248;
    /// Metres above the placement surface.
    float heightOffset = 0.0f;
    engine::Ref<engine::GameObject> head;
    bool lookHead = false;
    engine::Quaternion previousRotation;
    engine::Vector3 previousPosition;
    std::vector<engine::Ref<engine::GameObject>> variants;
    int variantIndex = 0;
    std::vector<engine::Ref<engine::MeshRenderer>> meshRenderers;
    std::vector<engine::Ref<engine::Collider>> meshColliders;
    /// Displacement from posInit towards posAnchor, in [kMinDispl, kMaxDispl].
    float displ = 0.0f;
    engine::Vector3 posInit;
    engine::Vector3 posAnchor;
    bool moveFromPoint = false;

    /// `value` clamped into the range of `displ`.
    static float ClampDispl(float value);
};

} // namespace Pobbin::Game
