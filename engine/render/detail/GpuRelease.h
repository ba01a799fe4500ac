#pragma once
// Internal: lets meshes and textures free their GPU copies when they die. The GL backend
// installs the release functions while it lives; slots from an older backend are ignored.
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine::detail {

struct GpuReleaseHooks {
    void (*mesh)(void* backend, uint32_t id) = nullptr;
    void (*texture)(void* backend, uint32_t id) = nullptr;
    void* backend = nullptr;
    uint32_t epoch = 0; ///< the live backend's epoch; 0 when none
};

GpuReleaseHooks& ReleaseHooks();

inline void ReleaseMesh(const Mesh::GpuSlot& slot) {
    GpuReleaseHooks& h = ReleaseHooks();
    if (slot.id && h.mesh && slot.epoch == h.epoch) h.mesh(h.backend, slot.id);
}
inline void ReleaseTexture(const Texture2D::GpuSlot& slot) {
    GpuReleaseHooks& h = ReleaseHooks();
    if (slot.id && h.texture && slot.epoch == h.epoch) h.texture(h.backend, slot.id);
}

} // namespace engine::detail
