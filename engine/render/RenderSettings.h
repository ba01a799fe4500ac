#pragma once
/// Scene-wide look: the sky material and the sun. Main thread only.
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"

#include <memory>

namespace engine {

class RenderSettings {
public:
    /// The scene's sky, drawn behind everything by cameras that clear to the sky; null: solid colour.
    static std::shared_ptr<Material> skybox;
    /// Direction the sunlight travels (unit, world space).
    static Vector3 sunDirection;
    /// Light added to shaded sides, 0..1.
    static float ambient;
    /// Defaults again (no sky, sun from the upper front left).
    static void Reset();
};

} // namespace engine
