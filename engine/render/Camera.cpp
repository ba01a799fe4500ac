/*
 * Converts points between world, viewport and screen space for a perspective camera, and finds the
 * main camera. Sizes come from the current Screen on each call. The z of a viewport or screen
 * point is its depth along the view direction, which ScreenToWorldPoint needs to reverse the
 * projection.
 */
#include "engine/render/Camera.h"

#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

Camera* Camera::main() {
    World* w = World::CurrentOrNull();
    if (!w) return nullptr;
    RenderSystem* rs = w->GetSystem<RenderSystem>();
    if (!rs) return nullptr;
    // The first tagged camera in the render system's order wins.
    for (Camera* c : rs->cameras())
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

int Camera::pixelWidth() const {
    // At least one pixel, so the divisions by width and height stay defined.
    return std::max(Screen::width(), 1);
}
int Camera::pixelHeight() const {
    return std::max(Screen::height(), 1);
}
float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return Matrix4x4::View(transform().position(), transform().rotation());
}

Matrix4x4 Camera::projectionMatrix() const {
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 v = worldToCameraMatrix().MultiplyPoint3x4(world);
    const float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // A point in the camera's own plane has no projection; the centre is returned to avoid
    // dividing by nearly zero.
    if (std::fabs(v.z) < 1e-6f) return {0.5f, 0.5f, v.z};
    // With a 90 degree field of view t is 1; at aspect 2, a view point with x 2 and z 4 gives
    // 0.25, so viewport x is 0.625.
    const float ndcX = v.x / (v.z * t * aspect());
    const float ndcY = v.y / (v.z * t);
    return {(ndcX + 1) * 0.5f, (ndcY + 1) * 0.5f, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 vp = WorldToViewportPoint(world);
    return {vp.x * pixelWidth(), vp.y * pixelHeight(), vp.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    const float ndcX = screen.x / pixelWidth() * 2 - 1;
    const float ndcY = screen.y / pixelHeight() * 2 - 1;
    const Vector3 view{ndcX * screen.z * t * aspect(), ndcY * screen.z * t, screen.z};
    // The view ignores the transform's scale, as the view matrix does.
    return transform().position() + transform().rotation() * view;
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    const Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    // One unit deeper through the same pixel, so the difference gives the ray's direction.
    const Vector3 farPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane + 1.0f});
    return Ray(nearPoint, farPoint - nearPoint);
}

} // namespace engine
