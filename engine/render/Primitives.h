#pragma once
/// Procedural meshes for levels and creatures. Every mesh has outward normals, uvs and white
/// vertex colours unless stated, centred as documented; sizes in metres.
#include "engine/render/Mesh.h"

#include <memory>
#include <span>

namespace engine::Primitives {

/// Box centred on the origin with the given full size.
std::shared_ptr<Mesh> Box(Vector3 size = Vector3::one());
/// Box like `Box`, its four top edges cut at 45 degrees `bevel` metres deep; the bevel faces
/// carry `bevelColor` as their vertex colour (e.g. above 1 for a lighter rim), the rest white.
std::shared_ptr<Mesh> BevelBox(Vector3 size, float bevel, Color bevelColor);
/// Wedge rising along +Z: bottom face on y = 0 from z = -length/2 to +length/2, the top
/// slope climbing from height 0 at -Z to `height` at +Z.
std::shared_ptr<Mesh> Ramp(float width = 2, float length = 4, float height = 1);
/// Fewest sides a round outline is ever cut into, the coarsest stand-in of a round mesh: below it
/// a sphere or a post reads as a polygon whatever its size on screen.
inline constexpr int kMinRoundSides = 12;
/// Pixels across a bounding sphere of `boundsRadius` up to which a round outline of `roundRadius`
/// (same units) cut into `sides` stays within half a pixel of the true circle.
float RoundMaxPixels(float boundsRadius, float roundRadius, int sides);
/// Whether a round mesh comes with coarser stand-ins (`Mesh::lods`, down to kMinRoundSides sides),
/// each drawn while its outline keeps within half a pixel of the circle: worth building for a
/// piece that is drawn on its own (static level pieces are merged and always draw in full).
enum class StandIns { None, BySize };
/// Upright cylinder centred on the origin, capped.
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1, int segments = 24,
                               StandIns standIns = StandIns::None);
/// UV sphere centred on the origin.
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16,
                             StandIns standIns = StandIns::None);
/// Upright capsule centred on the origin: `height` is the full height including both caps.
std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2, int segments = 24, int rings = 8);
/// Flat quad on y = 0 facing up, centred, `size` along X and Z, split into `divisions` cells a side.
std::shared_ptr<Mesh> Plane(Vector2 size = {10, 10}, int divisions = 1);
/// Quad in the XY plane facing -Z (towards a camera looking along +Z), centred.
std::shared_ptr<Mesh> Quad(Vector2 size = {1, 1});
/// Soft, slightly pear-shaped creature body of the given radius, resting on y = 0
/// (centre at y = radius), facing +Z.
std::shared_ptr<Mesh> CreatureBody(float radius = 0.5f);
/// The surface point of a CreatureBody of `radius` along the unit `direction` from its centre.
Vector3 CreatureBodyPoint(Vector3 direction, float radius);
/// The creature's two eyes (white with dark pupils and a highlight, as vertex colours) placed
/// on the front of a CreatureBody of the same radius.
std::shared_ptr<Mesh> CreatureEyes(float radius = 0.5f);
/// A round tube swept through `points` (a smooth curve through them), e.g. a curved rail.
std::shared_ptr<Mesh> Rail(std::span<const Vector3> points, float tubeRadius = 0.08f, int sides = 8,
                           int samplesPerSegment = 8);
/// A flag's cloth: a thin two-sided sheet in the XY plane, `size` wide (along +X from the pole
/// at x = 0) and high, centred on y = 0, split into `columns` strips so it can wave; uv.x runs
/// from 0 at the pole to 1 at the free end.
std::shared_ptr<Mesh> FlagCloth(Vector2 size = {1.4f, 0.8f}, int columns = 10);
/// Water surface: a plane on y = 0 with enough cells for the vertex waves.
std::shared_ptr<Mesh> WaterPlane(Vector2 size = {40, 40}, int divisions = 64);

} // namespace engine::Primitives
