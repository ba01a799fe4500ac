#include "engine/fx/ParticleRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/math/Mathf.h"
#include "engine/render/Texture.h"

#include <cmath>

namespace engine {

namespace {

// Colours come from the particles: one white material serves every effect of squares, and one
// with a soft white disc every effect of round drops.
const std::shared_ptr<Material>& SquareMaterial() {
    static const std::shared_ptr<Material> m = Material::Toon(Color::white(), "Particles");
    return m;
}

const std::shared_ptr<Material>& RoundMaterial() {
    static const std::shared_ptr<Material> m = [] {
        constexpr int kSize = 32;
        auto disc = std::make_shared<Texture2D>(kSize, kSize, Color(1, 1, 1, 0));
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
                // Opaque at the centre, fading smoothly over the outer half of the radius.
                const float t = Mathf::Clamp01((std::sqrt(dx * dx + dy * dy) - 0.45f) / 0.55f);
                disc->SetPixel(x, y, Color(1, 1, 1, 1.0f - t * t * (3.0f - 2.0f * t)));
            }
        disc->Apply();
        auto material = Material::Toon(Color::white(), "RoundParticles");
        material->mainTexture = std::move(disc);
        return material;
    }();
    return m;
}

} // namespace

void ParticleRenderer::Awake() {
    if (!sharedMaterial) sharedMaterial = SquareMaterial();
    castShadows = false;
}

void ParticleRenderer::LateUpdate() {
    _quads.clear();
    const ParticleSystem* fx = gameObject().GetComponent<ParticleSystem>();
    if (!fx) return;
    // A material of its own (set by the game) stays; the renderer's own follows the effect.
    if (sharedMaterial == SquareMaterial() || sharedMaterial == RoundMaterial())
        sharedMaterial = fx->round ? RoundMaterial() : SquareMaterial();
    const auto particles = fx->particles();
    if (_quads.capacity() < particles.size()) _quads.reserve(static_cast<size_t>(fx->maxParticles));
    for (const Particle& p : particles)
        _quads.push_back({p.position, p.size, p.color});
}

} // namespace engine
