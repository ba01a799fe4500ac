#pragma once
/// Base of every component that draws: a shared material plus a per-renderer property block.
///
/// `SetPropertyBlock` stores a copy of the block on this renderer; its values win over the
/// material's and the globals' for this renderer only, and the shared material is never copied.
/// A renderer registers with the world's RenderSystem while enabled (adding the headless one
/// if the world has none), so it keeps its state and costs nothing without a GL context.
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <span>

namespace engine {

class RenderSystem;

class Renderer : public Component {
public:
    /// The material shared with other renderers; null draws nothing.
    std::shared_ptr<Material> sharedMaterial;
    /// Draw order among renderers of the same queue (transparent ones: higher on top).
    int sortingOrder = 0;
    /// Whether a blob shadow or other shadow caster should treat it as solid (read by BlobShadow users).
    bool castShadows = true;

    /// A private copy of the shared material, made on first call (and again after a new shared
    /// material is assigned); the renderer owns it through `sharedMaterial`.
    Material* material();

    /// Copies `block` onto this renderer (never touches the shared material).
    void SetPropertyBlock(const MaterialPropertyBlock& block) { _block = block; }
    /// Copies this renderer's block into `out` (an empty block if none was set).
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = _block; }
    bool HasPropertyBlock() const { return !_block.isEmpty(); }
    const MaterialPropertyBlock& propertyBlock() const { return _block; }

    /// Drawn by some camera in the last rendered frame.
    bool isVisible() const { return _visible; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    enum class Kind { Mesh, Sprite, Line, Text, BlobShadow, Billboards };
    explicit Renderer(Kind kind) : _kind(kind) {}

private:
    friend class RenderSystem;
    Kind _kind;
    MaterialPropertyBlock _block;
    const Material* _ownedMaterial = nullptr; ///< the private copy material() made, if any
    bool _visible = false;
    int _batchSlot = -1;     ///< its place in the render system's static batches; -1: drawn alone
    bool _leftBatch = false; ///< static but moved or changed once: drawn alone from then on
    RenderSystem* _system = nullptr;
};

/// Draws a mesh with its material (toon outlines included for toon materials).
class MeshRenderer final : public Renderer {
public:
    MeshRenderer() : Renderer(Kind::Mesh) {}
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) : Renderer(Kind::Mesh) {
        this->mesh = std::move(mesh);
        sharedMaterial = std::move(material);
    }
    std::shared_ptr<Mesh> mesh;
    /// Never moves and keeps its look (level geometry): drawn merged with the other static
    /// renderers near it that look the same apart from colour, one draw (and one outline hull)
    /// for all of them. A static renderer that moves or changes anyway leaves the merge and
    /// draws on its own from then on, so it is always drawn where and as it is.
    bool isStatic = false;
};

/// One camera-facing square of a BillboardRenderer.
struct Billboard {
    Vector3 position; ///< world units, the square's centre
    float size = 0;   ///< world units, side length
    Color color;      ///< multiplied with the material colour
};

/// Draws camera-facing squares that a subclass provides each frame (particles), blended, in
/// world space. The span must stay valid until the frame is drawn.
class BillboardRenderer : public Renderer {
public:
    BillboardRenderer() : Renderer(Kind::Billboards) {}
    virtual std::span<const Billboard> billboards() const = 0;
};

} // namespace engine
