#pragma once
/// A procedural primitive made solid, for level and creature templates: when it wakes it adds
/// to its object the primitive's mesh renderer, the matching collider and, if asked, a rigid
/// body. Sizes come from `size`, never from the object's scale, so creatures parented to a
/// moving platform keep their own scale.
///
/// Shapes and how `size` reads:
///   "Box"      full edge lengths (x, y, z)
///   "Ramp"     (width, height, length): a wedge rising along +Z from height 0 to `height`,
///              bottom face on the object's y = 0
///   "Cylinder" (diameter, height, -), upright, centred
///   "Sphere"   (diameter, -, -), centred
///   "Creature" (diameter, -, -): the creature's body and eyes, resting on y = 0; no collider
///   "Rail"     a round tube through `points` (x, y, z triples) of radius `tubeRadius`
///   "Water"    a water surface (x, -, z) on y = 0; no collider
///   "Flag"     a waving cloth (width, height, -) from its pole at x = 0 along +X; no collider
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

#include <string>
#include <vector>

namespace Pobbin::Game {

class PrimitiveBody : public engine::Component {
public:
    std::string shape = "Box";
    engine::Vector3 size = engine::Vector3::one();
    /// Rail control points, three numbers each (object space).
    std::vector<float> points;
    float tubeRadius = 0.15f;

    /// Add a mesh renderer of the shape.
    bool visible = true;
    engine::Color color = engine::Color::white();
    /// Ground: tile size in metres of the two-shade pattern on its upward faces, and a lighter
    /// bevel along the top edges of a "Box" (0: plain).
    float pattern = 0.0f;
    /// A flag: metres its free end sways (0: still). Sways along the object's z.
    float wave = 0.0f;
    /// Add the shape's collider ("Creature" and "Water" have none).
    bool solid = true;
    bool isTrigger = false;
    float friction = 0.6f;
    float bounciness = 0.0f;
    /// "Average", "Minimum", "Multiply" or "Maximum".
    std::string bounceCombine = "Average";

    /// "Static" (level geometry, may still be moved through its transform), "Kinematic"
    /// (moved by the game and carrying what rests on it) or "Dynamic".
    std::string motion = "Static";
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;

    /// Whether the parts were built (false for an unknown shape, which is logged).
    bool built() const { return _built; }

    void Awake() override;

private:
    bool _built = false;
};

} // namespace Pobbin::Game
