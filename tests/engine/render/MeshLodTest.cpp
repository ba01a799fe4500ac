// Coarser stand-ins for meshes that are small on screen: the creature body's keep its outline
// within half a pixel of the round body, and the render system draws the coarsest that fits.
#include "engine/app/Harness.h"
#include "engine/core/Core.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Screen.h"
#include "engine/render/Render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

using namespace engine;

namespace {

// The ring of vertices round the body's middle, as angles about the upright axis and distances
// from it, in order of angle.
std::vector<std::pair<float, float>> MiddleRing(const Mesh& m, float centreY) {
    std::vector<std::pair<float, float>> ring;
    for (const Vertex& v : m.vertices)
        if (std::fabs(v.position.y - centreY) < 1e-4f)
            ring.push_back({std::atan2(v.position.z, v.position.x), std::hypot(v.position.x, v.position.z)});
    std::sort(ring.begin(), ring.end());
    return ring;
}

TEST(MeshLodTest, CreatureBodyStandInsKeepTheOutlineWithinHalfAPixel) {
    const float radius = 0.5f;
    auto body = Primitives::CreatureBody(radius);
    ASSERT_EQ(body->lods.size(), 3u);
    size_t finer = body->triangleCount();
    float finerPixels = 1e9f;
    for (const Mesh::Lod& lod : body->lods) {
        ASSERT_NE(lod.mesh, nullptr);
        EXPECT_LT(lod.mesh->triangleCount(), finer);
        EXPECT_LT(lod.maxPixels, finerPixels);
        finer = lod.mesh->triangleCount();
        finerPixels = lod.maxPixels;
        // At its largest, how far the stand-in's middle ring cuts inside the true body, in pixels.
        const auto ring = MiddleRing(*lod.mesh, radius * 0.93f);
        ASSERT_GE(ring.size(), 8u);
        const float pixelsPerMetre = lod.maxPixels / (2.0f * body->bounds().radius());
        float worst = 0;
        for (size_t i = 0; i + 1 < ring.size(); ++i) {
            const float mid = 0.5f * (ring[i].first + ring[i + 1].first);
            const float half = 0.5f * (ring[i + 1].first - ring[i].first);
            const Vector3 truth = Primitives::CreatureBodyPoint({std::cos(mid), 0, std::sin(mid)}, radius);
            const float chord = 0.5f * (ring[i].second + ring[i + 1].second) * std::cos(half);
            worst = std::max(worst, std::hypot(truth.x, truth.z) - chord);
        }
        EXPECT_LE(worst * pixelsPerMetre, 0.5f);
        EXPECT_GT(worst * pixelsPerMetre, 0.2f); // not far finer than it needs to be
    }
}

TEST(MeshLodTest, EditingOrCopyingAMeshDropsItsStandIns) {
    auto body = Primitives::CreatureBody();
    Mesh copy(*body);
    EXPECT_TRUE(copy.lods.empty());
    body->vertices[0].position.y += 0.1f;
    body->MarkChanged();
    EXPECT_TRUE(body->lods.empty());
}

struct Drawn {
    Harness h;
    MeshRenderer* body = nullptr;
    Drawn(std::shared_ptr<Mesh> mesh) {
        GameObject& cam = h.world().CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0, 0.5f, -3});
        cam.AddComponent<Camera>();
        GameObject& go = h.world().CreateObject("Creature");
        body = &go.AddComponent<MeshRenderer>(std::move(mesh), Material::Toon(Color::yellow()));
    }
    int TrianglesAt(float z) {
        body->transform().SetPosition({0, 0, z});
        h.Step();
        return h.world().GetSystem<RenderSystem>()->stats().triangles;
    }
};

// Walking a creature away from the camera: full detail near, then each stand-in in turn down to
// the coarsest, never back to a finer one; the outline hull follows the surface.
TEST(MeshLodTest, AFarCreatureDrawsTheCoarsestStandInThatFits) {
    Screen::SetSize(1080, 1920);
    Shader::SetGlobalFloat("_GeneralWidth", 0.03f);
    auto mesh = Primitives::CreatureBody();
    Drawn scene(mesh);
    std::vector<int> seen;
    for (float z = 0; z < 120; z += 1.0f) {
        const int t = scene.TrianglesAt(z);
        if (seen.empty() || seen.back() != t) seen.push_back(t);
    }
    std::vector<int> expected{2 * static_cast<int>(mesh->triangleCount())};
    for (const Mesh::Lod& lod : mesh->lods)
        expected.push_back(2 * static_cast<int>(lod.mesh->triangleCount()));
    EXPECT_EQ(seen, expected);
    Shader::ResetGlobals();
}

TEST(MeshLodTest, AnEditedMeshDrawsInFullDetailFarAway) {
    Screen::SetSize(1080, 1920);
    Shader::SetGlobalFloat("_GeneralWidth", 0.0f); // the surface alone
    auto mesh = Primitives::CreatureBody();
    Drawn scene(mesh);
    EXPECT_LT(scene.TrianglesAt(100), static_cast<int>(mesh->triangleCount()));
    mesh->MarkChanged();
    EXPECT_EQ(scene.TrianglesAt(100), static_cast<int>(mesh->triangleCount()));
    Shader::ResetGlobals();
}

} // namespace
