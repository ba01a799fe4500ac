#pragma once
/// The rendering camera: perspective projection of the scene from the object's transform,
/// looking along its +Z with +Y up.
///
/// Screen positions are pixels with the origin at the bottom-left and y up; the screen is
/// engine::Screen's size (the window's drawable size when a window is open). A screen point's z
/// is the distance in metres in front of the camera along its forward axis.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/render/Ray.h"

namespace engine {

class RenderSystem;

enum class CameraClearFlags { Skybox, SolidColor };

class Camera final : public Component {
public:
    float fieldOfView = 60.0f; ///< vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.49f, 0.76f, 0.95f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    /// Cameras draw in increasing depth; later ones draw over earlier ones.
    float depth = 0.0f;

    /// The first enabled camera tagged "MainCamera" of the current world, or null.
    static Camera* main();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    /// World point -> (pixel x, pixel y, metres in front of the camera).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// (pixel x, pixel y, metres in front) -> world point.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    /// Ray from the near plane through a pixel.
    Ray ScreenPointToRay(Vector2 screen) const;
    Ray ScreenPointToRay(Vector3 screen) const { return ScreenPointToRay(Vector2{screen.x, screen.y}); }
    /// World point -> (0..1 across, 0..1 up, metres in front).
    Vector3 WorldToViewportPoint(Vector3 world) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    RenderSystem* _system = nullptr;
};

} // namespace engine
