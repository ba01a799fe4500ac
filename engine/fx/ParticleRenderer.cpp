/*
 * Each LateUpdate rebuilds the list of squares from the live particles of the ParticleSystem
 * beside it, after that system's Update has moved them.
 */
#include "engine/fx/ParticleRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"

namespace engine {

void ParticleRenderer::Awake() {
    // Colours come from the particles; one white material serves every effect.
    static const std::shared_ptr<Material> white = Material::Toon(Color::white(), "Particles");
    if (!sharedMaterial) sharedMaterial = white;
    castShadows = false;
}

void ParticleRenderer::LateUpdate() {
    // Emptied before the lookup, so an object without a ParticleSystem draws no stale squares.
    _quads.clear();
    const ParticleSystem* fx = gameObject().GetComponent<ParticleSystem>();
    if (!fx) return;
    const auto particles = fx->particles();
    if (_quads.capacity() < particles.size()) _quads.reserve(static_cast<size_t>(fx->maxParticles));
    for (const Particle& p : particles)
        _quads.push_back({p.position, p.size, p.color});
}

} // namespace engine
