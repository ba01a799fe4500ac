#include "engine/render/Primitives.h"

#include "engine/math/Mathf.h"
#include "engine/render/MeshWriting.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace engine::Primitives {

namespace {

using Surface = std::function<Vector3(float u, float v)>;

using MeshWriting::AddTriangle;
using MeshWriting::AddVertex;

// Flat quad a b c d (in order round its edge) facing `normal`.
void AddQuad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal) {
    // Each quad gets four vertices of its own, so faces that meet at an edge keep separate normals
    // and the edge stays hard.
    const uint32_t i0 = AddVertex(m, a, normal, {0, 0});
    const uint32_t i1 = AddVertex(m, b, normal, {1, 0});
    const uint32_t i2 = AddVertex(m, c, normal, {1, 1});
    const uint32_t i3 = AddVertex(m, d, normal, {0, 1});
    AddTriangle(m, i0, i1, i2, normal);
    AddTriangle(m, i0, i2, i3, normal);
}

// A (cols+1) x (rows+1) grid over u, v in 0..1 of a parametric surface. Normals come from the
// surface's derivatives, turned to face away from `inside(u, v)`; where the derivatives vanish
// (poles) the direction from `inside` is used.
void AddGrid(Mesh& m, int cols, int rows, const Surface& surface, const Surface& inside, Color color) {
    // Indices start from what the mesh already holds, which lets CreatureEyes put several grids
    // into one mesh.
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    constexpr float h = 1e-3f;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) {
            // Both ends of each range get vertices, so a closed surface repeats its seam, once
            // with u 0 and once with u 1. A grid of 32 by 20 cells has 33 * 21 = 693 vertices.
            const float u = static_cast<float>(c) / cols, v = static_cast<float>(r) / rows;
            const Vector3 p = surface(u, v);
            // Scaled up before the cross product: Vector3::normalized treats tiny vectors as zero.
            const Vector3 du = (surface(std::min(u + h, 1.0f), v) - surface(std::max(u - h, 0.0f), v)) / h;
            // Probes are clamped to 0..1, so at a border the difference spans one step instead of
            // two. That halves the length but leaves the direction, which is all the normal needs.
            const Vector3 dv = (surface(u, std::min(v + h, 1.0f)) - surface(u, std::max(v - h, 0.0f))) / h;
            const Vector3 away = p - inside(u, v);
            Vector3 n = Vector3::Cross(du, dv);
            if (n.sqrMagnitude() < 1e-8f) n = away;
            n = n.normalized();
            // The sign of the cross product depends on which way u and v run over the surface;
            // this makes the result independent of it.
            if (Vector3::Dot(n, away) < 0) n = -n;
            AddVertex(m, p, n, {u, v}, color);
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const uint32_t i0 = base + r * (cols + 1) + c, i1 = i0 + 1, i2 = i0 + cols + 1, i3 = i2 + 1;
            // The sum of the corner normals is not normalised, since AddTriangle uses just the
            // sign of a dot product with it.
            const Vector3 out = (m.vertices[i0].normal + m.vertices[i1].normal + m.vertices[i2].normal +
                                 m.vertices[i3].normal);
            // Skip triangles collapsed at a pole.
            auto area = [&](uint32_t a, uint32_t b, uint32_t c2) {
                return Vector3::Cross(m.vertices[b].position - m.vertices[a].position,
                                      m.vertices[c2].position - m.vertices[a].position)
                    .sqrMagnitude();
            };
            // At a bottom pole i0 and i1 coincide, so this triangle is dropped and the next one
            // kept; at a top pole i2 and i3 coincide and it is the other way round.
            if (area(i0, i1, i3) > 1e-14f) AddTriangle(m, i0, i1, i3, out);
            if (area(i0, i3, i2) > 1e-14f) AddTriangle(m, i0, i3, i2, out);
        }
}

// Flat disc of `segments` at height y facing `normal` (up or down).
void AddDisc(Mesh& m, float radius, float y, int segments, Vector3 normal) {
    const uint32_t centre = AddVertex(m, {0, y, 0}, normal, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(m.vertices.size());
    // The first rim point is repeated at the end, so `first + i + 1` needs no wrap: 8 segments
    // make 9 rim vertices and the centre.
    for (int i = 0; i <= segments; ++i) {
        const float a = 2 * Mathf::PI * i / segments;
        AddVertex(m, {std::cos(a) * radius, y, std::sin(a) * radius}, normal,
                  {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int i = 0; i < segments; ++i)
        AddTriangle(m, centre, first + i, first + i + 1, normal);
}

Vector3 SphereDir(float u, float v) {
    // v 0.5 is the equator and v 1 the top pole. On the equator u 0 points along +x and u 0.25
    // along +z.
    const float theta = u * 2 * Mathf::PI, phi = v * Mathf::PI; // phi 0 at the bottom pole
    return {std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta)};
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m) {
    // Bounds and outline directions are worked out here, so normals must be set before this call
    // and `lods` filled after it.
    m->MarkChanged();
    return m;
}

// Uniform Catmull-Rom through the points (ends repeated).
Vector3 CatmullRom(std::span<const Vector3> p, float t) {
    const int n = static_cast<int>(p.size());
    // Needs at least two points. With 4 points, t = 3 is held to segment 2 with f = 1, where the
    // cubic gives exactly the last point.
    const int seg = std::clamp(static_cast<int>(std::floor(t)), 0, n - 2);
    const float f = t - seg;
    const Vector3 p0 = p[std::max(seg - 1, 0)], p1 = p[seg], p2 = p[seg + 1],
                  p3 = p[std::min(seg + 2, n - 1)];
    const float f2 = f * f, f3 = f2 * f;
    return (p1 * 2 + (p2 - p0) * f + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * f2 +
            (p1 * 3 - p0 - p2 * 3 + p3) * f3) *
           0.5f;
}

} // namespace

std::shared_ptr<Mesh> Box(Vector3 size) {
    auto m = std::make_shared<Mesh>("Box");
    const Vector3 h = size * 0.5f;
    // Corners 0 to 3 go round the face at -z, and 4 to 7 repeat them at +z.
    const Vector3 c[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                          {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
    AddQuad(*m, c[0], c[1], c[2], c[3], Vector3::back());
    AddQuad(*m, c[5], c[4], c[7], c[6], Vector3::forward());
    AddQuad(*m, c[4], c[0], c[3], c[7], Vector3::left());
    AddQuad(*m, c[1], c[5], c[6], c[2], Vector3::right());
    AddQuad(*m, c[3], c[2], c[6], c[7], Vector3::up());
    AddQuad(*m, c[4], c[5], c[1], c[0], Vector3::down());
    return Finish(m);
}

std::shared_ptr<Mesh> BevelBox(Vector3 size, float bevel, Color bevelColor) {
    auto m = std::make_shared<Mesh>("BevelBox");
    const Vector3 h = size * 0.5f;
    // The limit of 0.9 of the smallest half size leaves some top face and some upright side: a
    // unit cube allows a bevel of at most 0.45.
    const float b = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}) * 0.9f);
    const float top = h.y, sides = h.y - b, ix = h.x - b, iz = h.z - b;
    AddQuad(*m, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}, Vector3::down());
    AddQuad(*m, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, sides, -h.z}, {-h.x, sides, -h.z},
            Vector3::back());
    AddQuad(*m, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {-h.x, sides, h.z}, {h.x, sides, h.z},
            Vector3::forward());
    AddQuad(*m, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {-h.x, sides, -h.z}, {-h.x, sides, h.z},
            Vector3::left());
    AddQuad(*m, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {h.x, sides, h.z}, {h.x, sides, -h.z}, Vector3::right());
    AddQuad(*m, {-ix, top, -iz}, {ix, top, -iz}, {ix, top, iz}, {-ix, top, iz}, Vector3::up());
    // The four bevels meet in mitred corners, so no corner pieces are needed.
    const size_t firstBevel = m->vertices.size();
    // A bevel rises by b while going in by b, a slope of 45 degrees, so both parts of its unit
    // normal are 0.707.
    const float d = 1.0f / std::sqrt(2.0f);
    AddQuad(*m, {-h.x, sides, -h.z}, {h.x, sides, -h.z}, {ix, top, -iz}, {-ix, top, -iz}, Vector3(0, d, -d));
    AddQuad(*m, {h.x, sides, h.z}, {-h.x, sides, h.z}, {-ix, top, iz}, {ix, top, iz}, Vector3(0, d, d));
    AddQuad(*m, {-h.x, sides, h.z}, {-h.x, sides, -h.z}, {-ix, top, -iz}, {-ix, top, iz}, Vector3(-d, d, 0));
    AddQuad(*m, {h.x, sides, -h.z}, {h.x, sides, h.z}, {ix, top, iz}, {ix, top, -iz}, Vector3(d, d, 0));
    // The bevels own their vertices, so this colour does not bleed into the neighbouring faces,
    // which stay white.
    for (size_t i = firstBevel; i < m->vertices.size(); ++i)
        m->vertices[i].color = bevelColor;
    return Finish(m);
}

std::shared_ptr<Mesh> FlagCloth(Vector2 size, int columns) {
    auto m = std::make_shared<Mesh>("FlagCloth");
    // At least one column, or u would divide by zero.
    columns = std::max(columns, 1);
    const float hh = size.y * 0.5f;
    // One sheet per side, so it is lit and outlined from both.
    for (const float side : {-1.0f, 1.0f}) {
        const Vector3 n{0, 0, side};
        const uint32_t base = static_cast<uint32_t>(m->vertices.size());
        for (int c = 0; c <= columns; ++c) {
            const float u = static_cast<float>(c) / columns;
            AddVertex(*m, {u * size.x, -hh, 0}, n, {u, 0});
            AddVertex(*m, {u * size.x, hh, 0}, n, {u, 1});
        }
        for (int c = 0; c < columns; ++c) {
            // Each column stores its bottom vertex and then its top one, so column c starts at
            // base + 2c. Two columns need 6 vertices a sheet, 12 in all.
            const uint32_t a = base + c * 2;
            AddTriangle(*m, a, a + 2, a + 3, n);
            AddTriangle(*m, a, a + 3, a + 1, n);
        }
    }
    return Finish(m);
}

std::shared_ptr<Mesh> Ramp(float width, float length, float height) {
    auto m = std::make_shared<Mesh>("Ramp");
    const float x = width * 0.5f, z = length * 0.5f;
    const Vector3 bl{-x, 0, -z}, br{x, 0, -z}, fl{-x, 0, z}, fr{x, 0, z}, tl{-x, height, z}, tr{x, height, z};
    AddQuad(*m, bl, br, fr, fl, Vector3::down());
    AddQuad(*m, fl, fr, tr, tl, Vector3::forward());
    // The product comes to (0, length, -height) before scaling: height 1 over length 2 gives a
    // normal of about (0, 0.89, -0.45). The sign test below keeps it facing up.
    const Vector3 slope = Vector3::Cross(Vector3(0, height, length), Vector3::right()).normalized();
    AddQuad(*m, bl, br, tr, tl, slope.y > 0 ? slope : -slope);
    for (float sx : {-1.0f, 1.0f}) {
        const Vector3 n{sx, 0, 0};
        const uint32_t a = AddVertex(*m, {sx * x, 0, -z}, n, {0, 0});
        const uint32_t b = AddVertex(*m, {sx * x, 0, z}, n, {1, 0});
        const uint32_t c = AddVertex(*m, {sx * x, height, z}, n, {1, 1});
        // The same vertex order serves both sides, because AddTriangle swaps two corners where the
        // winding faces inwards.
        AddTriangle(*m, a, b, c, n);
    }
    return Finish(m);
}

namespace {

std::shared_ptr<Mesh> CylinderOf(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>("Cylinder");
    const float hh = height * 0.5f;
    // The reference point is on the axis at the same height, so wall normals are level. The discs
    // bring their own rim vertices, which keeps the rim a hard edge.
    AddGrid(
        *m, segments, 1,
        [&](float u, float v) {
            const float a = u * 2 * Mathf::PI;
            return Vector3(std::cos(a) * radius, -hh + v * height, std::sin(a) * radius);
        },
        [&](float, float v) { return Vector3(0, -hh + v * height, 0); }, Color::white());
    AddDisc(*m, radius, hh, segments, Vector3::up());
    AddDisc(*m, radius, -hh, segments, Vector3::down());
    return Finish(m);
}

std::shared_ptr<Mesh> SphereOf(float radius, int segments, int rings) {
    auto m = std::make_shared<Mesh>("Sphere");
    AddGrid(
        *m, segments, rings, [&](float u, float v) { return SphereDir(u, v) * radius; },
        [](float, float) { return Vector3(); }, Color::white());
    return Finish(m);
}

// Stand-ins for a mesh cut into `sides` round its axis: two thirds of the sides, then
// kMinRoundSides, each drawn while its outline stays within half a pixel of the circle. Sides stay
// a multiple of four, so every stand-in reaches the full mesh's bounds.
template <typename Make>
void AddRoundStandIns(Mesh& full, float roundRadius, int sides, const Make& make) {
    int last = sides;
    // Integer steps round down to a multiple of four: 32 sides give 64 / 3 = 21, then 20. A count
    // that is no coarser than the last, or below the minimum, is skipped.
    for (const int coarser : {sides * 2 / 3 / 4 * 4, kMinRoundSides}) {
        if (coarser >= last || coarser < kMinRoundSides) continue;
        // Reads the full mesh's bounds, so `full` must already be finished.
        full.lods.push_back({make(coarser), RoundMaxPixels(full.bounds().radius(), roundRadius, coarser)});
        last = coarser;
    }
}

} // namespace

float RoundMaxPixels(float boundsRadius, float roundRadius, int sides) {
    // The middle of each side falls short of the circle by this much. With a round radius of 0.5
    // and 16 sides it is about 0.0096; half a pixel then allows 52 pixels a metre, and a bounds
    // radius of 1 gives about 104 pixels.
    const float metresOff = roundRadius * (1.0f - std::cos(Mathf::PI / static_cast<float>(sides)));
    // Written as a negated test so that NaN returns 0 as well as a zero radius, which would
    // otherwise divide by zero.
    if (!(metresOff > 0)) return 0;
    return boundsRadius * 2.0f * (0.5f / metresOff);
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments, StandIns standIns) {
    auto m = CylinderOf(radius, height, segments);
    if (standIns == StandIns::BySize)
        AddRoundStandIns(*m, radius, segments, [&](int sides) { return CylinderOf(radius, height, sides); });
    return m;
}

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings, StandIns standIns) {
    auto m = SphereOf(radius, segments, rings);
    // Rings keep their share of the sides, and stay even so the equator keeps its vertices.
    if (standIns == StandIns::BySize)
        AddRoundStandIns(*m, radius, segments, [&](int sides) {
            // With 32 segments and 18 rings, 20 sides give 18 * 20 / 32 = 11 rings, raised to the
            // even 12.
            return SphereOf(radius, sides, std::max(2, (rings * sides / segments + 1) / 2 * 2));
        });
    return m;
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, int rings) {
    auto m = std::make_shared<Mesh>("Capsule");
    // `height` includes both caps. At twice the radius or less nothing is left between them and
    // the shape is a sphere.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    // v: 0..0.5 lower hemisphere, 0.5..1 upper one, with the straight part between them.
    auto centre = [&](float v) { return Vector3(0, v < 0.5f ? -half : half, 0); };
    AddGrid(
        *m, segments, rings * 2 + 1,
        [&](float u, float v) {
            // Rows `rings` and `rings + 1` are both equators, one round each cap's centre, and the
            // single row of cells between them is the straight wall. With 4 rings that is rows 4
            // and 5 of 0..9.
            const int rows = rings * 2 + 1;
            const int r = static_cast<int>(std::lround(v * rows));
            // Rows 0..rings lie on the lower cap, rings+1..rows on the upper.
            const float phi = r <= rings ? 0.5f * r / rings : 0.5f + 0.5f * (r - rings - 1) / rings;
            // Grid vertices fall on whole rows and take `phi` as it is. AddGrid's derivative
            // probes fall 0.001 in v to either side, and the offset lets them move along their own
            // cap, so normals at the wall's ends stay level. Rounding finds the same row for them
            // while there are fewer than 500 rows.
            const float vv = std::fabs(v * rows - r) < 1e-3f ? phi : phi + (v * rows - r) / rows;
            return SphereDir(u, std::clamp(vv, 0.0f, 1.0f)) * radius + centre(r <= rings ? 0.0f : 1.0f);
        },
        [&](float, float v) {
            const int r = static_cast<int>(std::lround(v * (rings * 2 + 1)));
            return centre(r <= rings ? 0.0f : 1.0f);
        },
        Color::white());
    return Finish(m);
}

std::shared_ptr<Mesh> Plane(Vector2 size, int divisions) {
    auto m = std::make_shared<Mesh>("Plane");
    divisions = std::max(divisions, 1);
    // The reference point lies one unit below the plane, so all normals and the winding turn
    // upwards.
    AddGrid(
        *m, divisions, divisions,
        [&](float u, float v) { return Vector3((u - 0.5f) * size.x, 0, (v - 0.5f) * size.y); },
        [](float u, float v) { return Vector3(0, -1, 0); }, Color::white());
    // Replaces the derived normals with an exact up before Finish builds the outline directions
    // from them.
    for (Vertex& v : m->vertices)
        v.normal = Vector3::up();
    return Finish(m);
}

std::shared_ptr<Mesh> Quad(Vector2 size) {
    auto m = std::make_shared<Mesh>("Quad");
    const float x = size.x * 0.5f, y = size.y * 0.5f;
    AddQuad(*m, {-x, -y, 0}, {x, -y, 0}, {x, y, 0}, {-x, y, 0}, Vector3::back());
    return Finish(m);
}

// A little squat, wider at the bottom.
Vector3 CreatureBodyPoint(Vector3 d, float radius) {
    // The factor runs from 1 at the top through 1.035 at the middle to 1.07 at the bottom. The
    // lift equals the squashed half height, so the body stands on y = 0 and reaches 1.86 radius.
    const float widen = 1.0f + 0.07f * (1.0f - d.y) * 0.5f;
    return Vector3(d.x * widen, d.y * 0.93f, d.z * widen) * radius + Vector3(0, radius * 0.93f, 0);
}

namespace {
std::shared_ptr<Mesh> CreatureBodyGrid(float radius, int sides, int rows) {
    auto m = std::make_shared<Mesh>("CreatureBody");
    AddGrid(
        *m, sides, rows, [&](float u, float v) { return CreatureBodyPoint(SphereDir(u, v), radius); },
        [&](float, float) { return Vector3(0, radius * 0.93f, 0); }, Color::white());
    return Finish(m);
}
} // namespace

std::shared_ptr<Mesh> CreatureBody(float radius) {
    auto m = CreatureBodyGrid(radius, 32, 20);
    // Far away fewer sides draw the same silhouette. Each stand-in is used while its outline
    // stays within half a pixel of the round body's: n sides cut a circle of radius r by at
    // most r (1 - cos(pi / n)), r the body's widest (its bottom, 1.07 radius).
    const float widest = radius * 1.07f;
    for (const auto& [sides, rows] : {std::pair{24, 14}, std::pair{16, 10}, std::pair{12, 8}})
        m->lods.push_back({CreatureBodyGrid(radius, sides, rows), RoundMaxPixels(m->bounds().radius(), widest, sides)});
    return m;
}

std::shared_ptr<Mesh> CreatureEyes(float radius) {
    auto m = std::make_shared<Mesh>("CreatureEyes");
    const Color white{1, 1, 1, 1}, pupil{0.08f, 0.07f, 0.12f, 1};
    // `squash` scales along the mesh's axes, not along the eye's direction. The colour goes into
    // the vertices, so whites and pupils share one mesh.
    auto sphereAt = [&](Vector3 c, float r, Color col, Vector3 squash) {
        AddGrid(
            *m, 12, 8, [&](float u, float v) { return c + Vector3::Scale(SphereDir(u, v), squash) * r; },
            [&](float, float) { return c; }, col);
    };
    const Vector3 centre{0, radius * 0.93f, 0};
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 d = Vector3(side * 0.36f, 0.22f, 0.9f).normalized();
        // The eye's centre lies 0.86 radius out from the body's centre, so the ball is partly sunk
        // into the body.
        const Vector3 eye = centre + d * (radius * 0.86f);
        sphereAt(eye, radius * 0.25f, white, {1, 1.15f, 0.8f});
        // Seen along `d`, the white reaches about 0.21 radius from the eye's centre and the pupil
        // about 0.26, so the pupil shows through. The small white ball after it sits further out
        // again.
        const Vector3 p = eye + d * (radius * 0.16f) + Vector3(0, radius * 0.02f, 0);
        sphereAt(p, radius * 0.13f, pupil, {1, 1.2f, 0.7f});
        sphereAt(p + Vector3(side * radius * 0.04f, radius * 0.06f, -radius * 0.0f) + d * (radius * 0.09f),
                 radius * 0.04f, white, {1, 1, 1});
    }
    return Finish(m);
}

std::shared_ptr<Mesh> Rail(std::span<const Vector3> points, float tubeRadius, int sides,
                           int samplesPerSegment) {
    auto m = std::make_shared<Mesh>("Rail");
    // CatmullRom needs two points; with fewer the result is a finished mesh without vertices.
    if (points.size() < 2) return Finish(m);
    // 4 points at 8 samples a segment give 24 steps and so 25 rings. `samplesPerSegment` must be
    // at least 1.
    const int samples = static_cast<int>(points.size() - 1) * samplesPerSegment;
    std::vector<Vector3> centres(samples + 1), normals(samples + 1), binormals(samples + 1);
    for (int i = 0; i <= samples; ++i)
        centres[i] = CatmullRom(points, static_cast<float>(i) / samplesPerSegment);
    // Parallel transport of a frame along the curve keeps the tube from twisting.
    Vector3 prevNormal;
    for (int i = 0; i <= samples; ++i) {
        // The direction comes from the neighbours on both sides, or from one side at the two ends.
        const Vector3 t = (centres[std::min(i + 1, samples)] - centres[std::max(i - 1, 0)]).normalized();
        // The first ring crosses its direction with up, or with right when the curve is nearly
        // vertical and the product with up would all but vanish. Later rings flatten the previous
        // normal into their own plane, so rings must be worked out in order.
        Vector3 n = i == 0 ? Vector3::Cross(t, std::fabs(t.y) < 0.9f ? Vector3::up() : Vector3::right())
                           : Vector3::ProjectOnPlane(prevNormal, t);
        n = n.normalized();
        normals[i] = n;
        binormals[i] = Vector3::Cross(t, n).normalized();
        prevNormal = n;
    }
    AddGrid(
        *m, sides, samples,
        [&](float u, float v) {
            // Turns v back into a ring number. Below 500 samples AddGrid's probes in v round to
            // the same ring, so its cross product is zero and the normal points straight out from
            // the centre line. The tube's ends stay open.
            const int i = std::clamp(static_cast<int>(std::lround(v * samples)), 0, samples);
            const float a = u * 2 * Mathf::PI;
            return centres[i] + (normals[i] * std::cos(a) + binormals[i] * std::sin(a)) * tubeRadius;
        },
        [&](float, float v) {
            return centres[std::clamp(static_cast<int>(std::lround(v * samples)), 0, samples)];
        },
        Color::white());
    return Finish(m);
}

std::shared_ptr<Mesh> WaterPlane(Vector2 size, int divisions) {
    auto m = Plane(size, divisions);
    // Renaming after Plane has finished the mesh is fine, since nothing derived depends on the
    // name.
    m->name = "WaterPlane";
    return m;
}

} // namespace engine::Primitives
