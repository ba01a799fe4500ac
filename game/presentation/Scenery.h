#pragma once
/// The world round the course (hills, trees, rocks, islets: every toon mesh below this object)
/// baked into one mesh on one renderer when the level starts, so the scenery costs one draw and
/// one outline hull however many pieces it has. The pieces' own renderers are removed; what
/// draws with another shader (the water) or is no mesh (labels) is left as it is. Nothing in
/// the scenery is solid, so it never changes how a race runs. The outline hull leaves out what
/// lies deep under murky water (`engine::Mesh::outlineHull`), where it would only draw a faint
/// line through the water.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Renderer.h"

namespace Pobbin::Game {

class Scenery : public engine::Component {
public:
    /// The baked renderer on this object (null before the bake, or when there was nothing).
    engine::MeshRenderer* renderer() const { return _renderer.Get(); }
    /// How many pieces went into the bake.
    int pieces() const { return _pieces; }

    /// Bakes now if not yet done (the level's start does it otherwise).
    void Bake();

    void Start() override { Bake(); }

private:
    engine::Ref<engine::MeshRenderer> _renderer;
    int _pieces = 0;
    bool _baked = false;
};

} // namespace Pobbin::Game
