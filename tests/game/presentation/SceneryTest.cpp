// The scenery bake: every toon piece below the scenery object becomes part of one mesh, in its
// own place, turn and colour; the water and the pieces' own renderers do not draw twice.
#include "engine/app/Harness.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "game/characters/PrimitiveBody.h"
#include "game/presentation/Scenery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

namespace {

using engine::Color;
using engine::Vector3;
using Pobbin::Game::PrimitiveBody;
using Pobbin::Game::Scenery;

TEST(Scenery, BakesItsPiecesIntoOneMeshInTheirPlacesTurnsAndColours) {
    engine::Harness h;
    engine::GameObject& root = h.world().CreateObject("Scenery");
    root.SetActive(false);
    root.transform().SetPosition({0, 0, 100});
    auto piece = [&](const char* name, engine::Transform* parent, Vector3 at, Vector3 euler, const char* shape,
                     Vector3 size, Color color) -> engine::GameObject& {
        engine::GameObject& go = h.world().CreateObject(name, parent ? parent : &root.transform());
        go.transform().SetPositionAndRotation(at, engine::Quaternion::Euler(euler));
        auto& body = go.AddComponent<PrimitiveBody>();
        body.shape = shape;
        body.size = size;
        body.color = color;
        body.solid = false;
        return go;
    };
    piece("Hill", nullptr, {20, 0, 5}, {}, "Sphere", {4, 0, 0}, Color::red());
    engine::GameObject& tree = h.world().CreateObject("Tree", &root.transform());
    tree.transform().SetPosition({-10, 0, 0});
    piece("Crown", &tree.transform(), {-10, 2, 0}, {}, "Sphere", {2, 0, 0}, Color::green());
    piece("Log", nullptr, {0, 0, 30}, {0, 90, 0}, "Box", {4, 1, 1}, Color::blue()); // 4 m along z
    piece("Water", nullptr, {0, -1, 0}, {}, "Water", {50, 1, 50}, Color(0.2f, 0.5f, 0.9f));
    auto& scenery = root.AddComponent<Scenery>();
    root.SetActive(true);
    h.Step();
    h.Step(); // the pieces' renderers are gone at the end of the bake's frame

    EXPECT_EQ(scenery.pieces(), 3);
    ASSERT_NE(scenery.renderer(), nullptr);
    std::vector<engine::MeshRenderer*> renderers;
    h.world().FindObjectsOfType(renderers);
    int toon = 0, water = 0;
    for (const engine::MeshRenderer* r : renderers) {
        if (!r->enabled()) continue;
        if (r->sharedMaterial->shader().kind() == engine::ShaderKind::Toon) ++toon;
        if (r->sharedMaterial->shader().kind() == engine::ShaderKind::Water) ++water;
    }
    EXPECT_EQ(toon, 1);
    EXPECT_EQ(water, 1);

    // In the scenery object's space (100 m along z): x from the crown's -11 to the hill's 22,
    // y from the hill's -2 to the crown's 3, z from the crown's -1 to the turned log's 32.
    const engine::Mesh& mesh = *scenery.renderer()->mesh;
    const engine::Bounds& b = mesh.bounds();
    const Vector3 lo = b.center - b.extents, hi = b.center + b.extents;
    EXPECT_NEAR(lo.x, -11, 0.01f);
    EXPECT_NEAR(hi.x, 22, 0.01f);
    EXPECT_NEAR(lo.y, -2, 0.01f);
    EXPECT_NEAR(hi.y, 3, 0.01f);
    EXPECT_NEAR(lo.z, -101, 0.01f);
    EXPECT_NEAR(hi.z, -68, 0.01f);
    // Each piece keeps its colour: the vertices furthest along x, y and z are the hill's, the
    // crown's and the log's.
    auto furthest = [&](auto key) {
        const engine::Vertex* best = &mesh.vertices[0];
        for (const engine::Vertex& v : mesh.vertices)
            if (key(v.position) > key(best->position)) best = &v;
        return best->color;
    };
    EXPECT_EQ(furthest([](Vector3 p) { return p.x; }), Color::red());
    EXPECT_EQ(furthest([](Vector3 p) { return p.y; }), Color::green());
    EXPECT_EQ(furthest([](Vector3 p) { return p.z; }), Color::blue());
}

// Deep under the water the outline hull leaves the hills out; the surface keeps them (it tints the
// water), and so does the hull of a hill beyond the water's edge.
TEST(Scenery, ItsOutlineHullLeavesOutOnlyWhatLiesDeepUnderTheWater) {
    engine::Harness h;
    engine::GameObject& root = h.world().CreateObject("Scenery");
    root.SetActive(false);
    auto piece = [&](Vector3 at, const char* shape, Vector3 size) {
        engine::GameObject& go = h.world().CreateObject(shape, &root.transform());
        go.transform().SetPosition(at);
        auto& body = go.AddComponent<PrimitiveBody>();
        body.shape = shape;
        body.size = size;
        body.solid = false;
    };
    piece({0, -1, 0}, "Water", {50, 1, 50}); // x and z from -25 to 25
    piece({0, -6, 0}, "Sphere", {20, 0, 0});
    piece({60, -6, 0}, "Sphere", {20, 0, 0}); // beyond the water's edge
    auto& scenery = root.AddComponent<Scenery>();
    root.SetActive(true);
    h.Step();
    ASSERT_NE(scenery.renderer(), nullptr);
    const engine::Mesh& mesh = *scenery.renderer()->mesh;
    ASSERT_NE(mesh.outlineHull, nullptr);
    const engine::Mesh& hull = *mesh.outlineHull;
    ASSERT_EQ(hull.vertices.size(), mesh.vertices.size());
    EXPECT_EQ(mesh.triangleCount(), 2 * engine::Primitives::Sphere(10)->triangleCount());

    std::set<std::tuple<uint32_t, uint32_t, uint32_t>> kept;
    for (size_t i = 0; i + 2 < hull.indices.size(); i += 3)
        kept.insert({hull.indices[i], hull.indices[i + 1], hull.indices[i + 2]});
    size_t gone = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vector3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
                      c = mesh.vertices[mesh.indices[i + 2]].position;
        const bool deep = std::max({a.y, b.y, c.y}) < -1 - 3.0f && std::max({a.x, b.x, c.x}) <= 25;
        const bool left = kept.count({mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]}) == 0;
        EXPECT_EQ(left, deep) << "triangle " << i / 3 << " at " << a.x << ", " << a.y;
        gone += left;
    }
    EXPECT_GT(gone, mesh.triangleCount() / 5);

    // Under clear water the whole hull shows.
    engine::GameObject& clearRoot = h.world().CreateObject("Clear scenery");
    clearRoot.SetActive(false);
    engine::GameObject& pool = h.world().CreateObject("Water", &clearRoot.transform());
    auto& water = pool.AddComponent<PrimitiveBody>();
    water.shape = "Water";
    water.size = {50, 1, 50};
    water.color = Color(0.3f, 0.6f, 0.9f, 0.3f);
    engine::GameObject& hill = h.world().CreateObject("Hill", &clearRoot.transform());
    hill.transform().SetPosition({0, -6, 0});
    auto& round = hill.AddComponent<PrimitiveBody>();
    round.shape = "Sphere";
    round.size = {20, 0, 0};
    round.solid = false;
    auto& clear = clearRoot.AddComponent<Scenery>();
    clearRoot.SetActive(true);
    h.Step();
    ASSERT_NE(clear.renderer(), nullptr);
    EXPECT_EQ(clear.renderer()->mesh->outlineHull, nullptr);
}

} // namespace
