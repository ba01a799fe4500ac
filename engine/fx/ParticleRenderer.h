#pragma once
/// Draws the live particles of the ParticleSystem on the same object as camera-facing squares.
/// ParticleSystem adds one to its object on Awake when there is none. Its square list keeps
/// its capacity, so drawing allocates nothing once the pool is full.
#include "engine/render/Renderer.h"

#include <vector>

namespace engine {

class ParticleRenderer final : public BillboardRenderer {
public:
    void Awake() override;
    /// Copies the particles into the squares drawn this frame.
    void LateUpdate() override;
    /// Room for `particles` squares, so drawing that many allocates nothing.
    void Reserve(size_t particles) { _quads.reserve(particles); }
    std::span<const Billboard> billboards() const override { return _quads; }

private:
    std::vector<Billboard> _quads;
};

} // namespace engine
