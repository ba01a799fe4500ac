#include "engine/render/Primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <vector>

using namespace engine;

namespace {

struct Shape {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    Vector3 inside; ///< a point the outward normals face away from
    Vector3 boundsMin, boundsMax;
};

std::vector<Vector3> RailPoints() {
    return {{0, 0, 0}, {2, 0.5f, 2}, {4, 0, 2}, {6, 1, 0}};
}

const Shape kShapes[] = {
    {"box",
     [] {
         return Primitives::Box({2, 1, 4});
     },
     {0, 0, 0},
     {-1, -0.5f, -2},
     {1, 0.5f, 2}},
    {"ramp", [] { return Primitives::Ramp(2, 4, 1); }, {0, 0.2f, 0.8f}, {-1, 0, -2}, {1, 1, 2}},
    {"cylinder",
     [] { return Primitives::Cylinder(0.5f, 2, 16); },
     {0, 0, 0},
     {-0.5f, -1, -0.5f},
     {0.5f, 1, 0.5f}},
    {"sphere", [] { return Primitives::Sphere(1, 16, 12); }, {0, 0, 0}, {-1, -1, -1}, {1, 1, 1}},
    {"capsule",
     [] { return Primitives::Capsule(0.5f, 2, 16, 6); },
     {0, 0, 0},
     {-0.5f, -1, -0.5f},
     {0.5f, 1, 0.5f}},
    {"creature",
     [] { return Primitives::CreatureBody(0.5f); },
     {0, 0.465f, 0},
     {-0.5175f, 0, -0.5175f},
     {0.5175f, 0.93f, 0.5175f}},
};

// Closed convex shapes: every normal is unit and faces out, every triangle winds with its normals
// (the backend culls by winding, so a flipped triangle would vanish), bounds as documented.
TEST(PrimitivesTest, ConvexShapesHaveOutwardNormalsMatchingWindingAndDocumentedBounds) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        auto m = s.make();
        ASSERT_FALSE(m->indices.empty());
        ASSERT_EQ(m->indices.size() % 3, 0u);
        for (uint32_t i : m->indices)
            ASSERT_LT(i, m->vertices.size());
        for (const Vertex& v : m->vertices) {
            EXPECT_NEAR(v.normal.magnitude(), 1.0f, 1e-3f);
            EXPECT_GT(Vector3::Dot(v.normal, v.position - s.inside), 0.0f);
            // The hull always moves faces outwards, and at most three widths (a wedge's thin tip).
            EXPECT_GT(Vector3::Dot(v.outlineNormal, v.normal), 0.0f);
            EXPECT_LE(v.outlineNormal.magnitude(), 3.0f + 1e-3f);
        }
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            const Vertex& a = m->vertices[m->indices[i]];
            const Vertex& b = m->vertices[m->indices[i + 1]];
            const Vertex& c = m->vertices[m->indices[i + 2]];
            const Vector3 n = Vector3::Cross(b.position - a.position, c.position - a.position);
            EXPECT_GT(Vector3::Dot(n, a.normal + b.normal + c.normal), 0.0f) << "triangle " << i / 3;
        }
        const Bounds& bb = m->bounds();
        const Vector3 lo = bb.center - bb.extents, hi = bb.center + bb.extents;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(lo[k], s.boundsMin[k], 0.02f) << "axis " << k;
            EXPECT_NEAR(hi[k], s.boundsMax[k], 0.02f) << "axis " << k;
        }
    }
}

// Hard edges split vertices; the outline hull must still grow as one piece, so vertices at the
// same place share one outline normal.
TEST(PrimitivesTest, CoincidentVerticesShareOneOutlineNormal) {
    auto box = Primitives::Box();
    std::map<std::tuple<float, float, float>, Vector3> seen;
    for (const Vertex& v : box->vertices) {
        auto key = std::make_tuple(v.position.x, v.position.y, v.position.z);
        auto [it, added] = seen.emplace(key, v.outlineNormal);
        if (!added) {
            EXPECT_LT((it->second - v.outlineNormal).magnitude(), 1e-5f);
        }
    }
    EXPECT_EQ(seen.size(), 8u);
    // A corner's outline direction points diagonally out, long enough to move each of its three
    // faces by the full width.
    const Vector3 corner = seen[std::make_tuple(0.5f, 0.5f, 0.5f)];
    EXPECT_NEAR(corner.x, 1.0f, 1e-3f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-3f);
    EXPECT_NEAR(corner.z, 1.0f, 1e-3f);
    for (const Vertex& v : box->vertices)
        EXPECT_NEAR(Vector3::Dot(v.outlineNormal, v.normal), 1.0f, 1e-4f);
}

TEST(PrimitivesTest, OpenSurfacesFaceTheirDocumentedSide) {
    auto plane = Primitives::WaterPlane({10, 6}, 8);
    EXPECT_EQ(plane->vertices.size(), 81u);
    for (const Vertex& v : plane->vertices)
        EXPECT_EQ(v.normal, Vector3::up());
    const Bounds& b = plane->bounds();
    EXPECT_FLOAT_EQ(b.extents.x, 5.0f);
    EXPECT_FLOAT_EQ(b.extents.z, 3.0f);
    auto quad = Primitives::Quad({2, 1});
    for (const Vertex& v : quad->vertices)
        EXPECT_EQ(v.normal, Vector3::back());

    // The rail tube stays at its radius from the curve, which passes through the points.
    const auto pts = RailPoints();
    auto rail = Primitives::Rail(pts, 0.1f, 8, 8);
    for (const Vector3& p : pts) {
        float nearest = 1e9f;
        for (const Vertex& v : rail->vertices)
            nearest = std::min(nearest, (v.position - p).magnitude());
        EXPECT_NEAR(nearest, 0.1f, 0.01f);
    }
    EXPECT_TRUE(Primitives::Rail(std::span<const Vector3>(pts.data(), 1))->indices.empty());
}

TEST(PrimitivesTest, CreatureEyesSitOnTheFrontOfTheBodyWithDarkPupils) {
    auto eyes = Primitives::CreatureEyes(0.5f);
    int dark = 0, light = 0;
    for (const Vertex& v : eyes->vertices) {
        EXPECT_GT(v.position.z, 0.2f); // the front, +Z
        (v.color.r < 0.2f ? dark : light)++;
    }
    EXPECT_GT(dark, 0);
    EXPECT_GT(light, dark);
    EXPECT_NEAR(eyes->bounds().center.x, 0.0f, 1e-3f); // a symmetric pair
}

TEST(PrimitivesTest, EditingAMeshBumpsItsVersionAndCopiesAreIndependent) {
    auto box = Primitives::Box();
    const uint32_t v = box->version();
    Mesh copy = *box;
    copy.SetColor(Color::red());
    copy.MarkChanged();
    EXPECT_EQ(box->version(), v);
    EXPECT_EQ(box->vertices[0].color, Color::white());
    box->Append(*Primitives::Box(), {3, 0, 0});
    box->MarkChanged();
    EXPECT_GT(box->version(), v);
    EXPECT_NEAR(box->bounds().center.x, 1.5f, 1e-5f);
    EXPECT_EQ(box->triangleCount(), 24u);
}

} // namespace

// Flat faces: every triangle's corners share one normal and one colour. The renderer lights such
// a mesh once per face, so one odd corner must turn the property off.
TEST(PrimitivesTest, FlatFacesHoldOnlyWhileEveryTriangleSharesItsNormalAndColour) {
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        bool flat;
    };
    auto edited = [](std::shared_ptr<Mesh> m, auto&& edit) {
        edit(*m);
        m->MarkChanged();
        return m;
    };
    const Case cases[] = {
        {"box", Primitives::Box(), true},
        {"ramp", Primitives::Ramp(), true},
        {"plane of many tiles", Primitives::Plane({4, 4}, 3), true},
        {"sphere", Primitives::Sphere(), false},
        {"one corner recoloured",
         edited(Primitives::Box(), [](Mesh& m) { m.vertices[0].color = Color::red(); }), false},
        {"one normal bent",
         edited(Primitives::Box(), [](Mesh& m) { m.vertices[1].normal = Vector3(0.6f, 0.8f, 0); }), false},
        {"every colour changed alike", edited(Primitives::Box(), [](Mesh& m) { m.SetColor(Color::red()); }),
         true},
        {"an index past the vertices", edited(Primitives::Box(), [](Mesh& m) { m.indices[2] = 999; }), false},
        {"no triangles", edited(Primitives::Box(), [](Mesh& m) { m.indices.clear(); }), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mesh->flatFaces(), c.flat) << c.name;
    // The property travels with a copy and follows the next edit.
    Mesh copy = *Primitives::Box();
    EXPECT_TRUE(copy.flatFaces());
    copy.vertices[0].color = Color::red();
    copy.MarkVerticesChanged();
    EXPECT_FALSE(copy.flatFaces());
}

namespace {

// A part of a mesh for its outline hull: the triangles wholly inside the box go, those reaching
// out of it stay, and every vertex stays, so the part has the mesh's bounds and grows along the
// same outline normals.
TEST(PrimitivesTest, CopyOutsideLeavesOutOnlyTrianglesWhollyInTheBox) {
    auto sphere = Primitives::Sphere(2.0f);
    const Bounds below{{0, -51.0f, 0}, {10, 50, 10}}; // everything under y = -1
    auto part = sphere->CopyOutside(below);
    ASSERT_EQ(part->vertices.size(), sphere->vertices.size());
    EXPECT_LT(part->triangleCount(), sphere->triangleCount());
    EXPECT_GT(part->triangleCount(), sphere->triangleCount() / 2);
    for (size_t i = 0; i < sphere->vertices.size(); ++i)
        EXPECT_EQ(part->vertices[i].outlineNormal, sphere->vertices[i].outlineNormal) << i;
    EXPECT_EQ(part->bounds().center, sphere->bounds().center);
    EXPECT_EQ(part->bounds().extents, sphere->bounds().extents);
    std::set<std::tuple<uint32_t, uint32_t, uint32_t>> kept;
    for (size_t i = 0; i + 2 < part->indices.size(); i += 3)
        kept.insert({part->indices[i], part->indices[i + 1], part->indices[i + 2]});
    size_t gone = 0;
    for (size_t i = 0; i + 2 < sphere->indices.size(); i += 3) {
        const uint32_t a = sphere->indices[i], b = sphere->indices[i + 1], c = sphere->indices[i + 2];
        const float top = std::max({sphere->vertices[a].position.y, sphere->vertices[b].position.y,
                                    sphere->vertices[c].position.y});
        EXPECT_EQ(kept.count({a, b, c}) == 0, top < -1.0f) << "triangle " << i / 3 << " reaching to y " << top;
        gone += kept.count({a, b, c}) == 0;
    }
    EXPECT_EQ(gone + part->triangleCount(), sphere->triangleCount());
    // A box round the whole mesh leaves nothing; one beside it leaves all.
    EXPECT_EQ(sphere->CopyOutside({{}, {3, 3, 3}})->triangleCount(), 0u);
    EXPECT_EQ(sphere->CopyOutside({{10, 0, 0}, {3, 3, 3}})->triangleCount(), sphere->triangleCount());
}

} // namespace
