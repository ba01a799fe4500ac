// Renderer components: registration with the render system and their small behaviours.
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"

#include <algorithm>

namespace engine {

namespace {
const std::shared_ptr<Material>& DefaultMaterial(ShaderKind kind) {
    static const std::shared_ptr<Material> sprite = std::make_shared<Material>(ShaderKind::Sprite, "Sprite");
    static const std::shared_ptr<Material> shadow =
        std::make_shared<Material>(ShaderKind::BlobShadow, "BlobShadow");
    return kind == ShaderKind::BlobShadow ? shadow : sprite;
}
BlobShadow::GroundProbe& Probe() {
    static BlobShadow::GroundProbe probe;
    return probe;
}
} // namespace

// --- Renderer -------------------------------------------------------------------------------

Material* Renderer::material() {
    // Null stays null; otherwise the first call gives this renderer its own copy and later calls
    // return that same one.
    if (!sharedMaterial) return nullptr;
    // A copy is made again if a new shared material was assigned since the last one.
    if (sharedMaterial.get() != _ownedMaterial) {
        sharedMaterial = std::make_shared<Material>(*sharedMaterial);
        sharedMaterial->name += " (Instance)";
        // Kept only for the comparison above. The copy belongs to sharedMaterial, so assigning a
        // new material there can end the life of a pointer returned earlier.
        _ownedMaterial = sharedMaterial.get();
    }
    return sharedMaterial.get();
}

void Renderer::OnEnable() {
    world().GetOrAddSystem<RenderSystem>().Register(*this);
}

void Renderer::OnDisable() {
    if (_system) _system->Unregister(*this);
    _visible = false;
}

void Renderer::OnDestroy() {
    if (_system) _system->Unregister(*this);
}

// --- Camera registration --------------------------------------------------------------------

void Camera::OnEnable() {
    world().GetOrAddSystem<RenderSystem>().Register(*this);
}

void Camera::OnDisable() {
    if (_system) _system->Unregister(*this);
}

// --- sprite, line, text, shadow -------------------------------------------------------------

SpriteRenderer::SpriteRenderer() : Renderer(Kind::Sprite) {
    sharedMaterial = DefaultMaterial(ShaderKind::Sprite);
}

LineRenderer::LineRenderer() : Renderer(Kind::Line) {
    sharedMaterial = DefaultMaterial(ShaderKind::Sprite);
}

// A negative count empties the line. Shrinking keeps the leading points and growing appends
// value-initialised ones.
void LineRenderer::SetPositionCount(int count) {
    _points.resize(static_cast<size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index >= 0 && index < positionCount()) _points[index] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? _points[index] : Vector3{};
}

// The points are copied. They must not be a view of this line's own list, such as positions()
// returns, because vector::assign forbids a source range inside itself.
void LineRenderer::SetPositions(std::span<const Vector3> points) {
    _points.assign(points.begin(), points.end());
}

TextLabel::TextLabel() : Renderer(Kind::Text) {
    sharedMaterial = DefaultMaterial(ShaderKind::Sprite);
}

BlobShadow::BlobShadow() : Renderer(Kind::BlobShadow) {
    sharedMaterial = DefaultMaterial(ShaderKind::BlobShadow);
    castShadows = false;
}

// The probe is shared by every BlobShadow, so setting it here replaces it for all of them; an
// empty one brings back each shadow's own groundHeight.
void BlobShadow::SetGroundProbe(GroundProbe probe) {
    Probe() = std::move(probe);
}

// The fallback also covers a probe that finds no ground and returns nullopt.
float BlobShadow::GroundHeightUnder(Vector3 from) const {
    if (Probe())
        if (std::optional<float> h = Probe()(from)) return *h;
    return groundHeight;
}

BlobShadow::Footprint BlobShadow::FootprintAt(Vector3 position, Vector3 right) const {
    Footprint f;
    const float ground = GroundHeightUnder(position);
    const float above = std::max(position.y - bottomOffset - ground, 0.0f);
    // The floor on fadeHeight avoids dividing by zero. With fadeHeight 2 and the bottom 1 above
    // the ground, rise is 0.5, giving 1.3 times the radius and a strength of 0.25.
    const float rise = Mathf::Clamp01(above / std::max(fadeHeight, 1e-3f));
    // A light high above casts a wide faint penumbra; touching down it gathers tight and dark.
    f.radius = radius * (1.0f + 0.6f * rise);
    f.strength = (1.0f - rise) * (1.0f - rise);
    f.centre = {position.x, ground + 0.03f, position.z};
    // Only the heading of right matters, so its vertical part is dropped. If right points almost
    // straight up or down nothing usable is left to normalise, and the world's right axis is used.
    Vector3 along{right.x, 0, right.z};
    along = along.sqrMagnitude() > 1e-8f ? along.normalized() : Vector3::right();
    f.halfLength = along * (f.radius * std::max(stretch, 1e-3f));
    // A quarter turn of along within the ground plane; stretch lengthens the other axis only, so
    // the width stays at f.radius.
    f.halfWidth = Vector3(-along.z, 0, along.x) * f.radius;
    return f;
}

} // namespace engine
