// Static renderers merged into few draws: which ones merge, and that one which moves or changes
// anyway is drawn where and as it is (headless: the draws and triangles the GL path would issue).
#include "engine/app/Harness.h"
#include "engine/core/Core.h"
#include "engine/platform/Screen.h"
#include "engine/render/Render.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;

namespace {

constexpr int kBoxTriangles = 12;

/// A world with a camera looking at the origin from behind and above.
struct Scene {
    Harness h;
    std::shared_ptr<Mesh> box = Primitives::Box();
    std::shared_ptr<Material> red = Material::Toon(Color::red(), "Red");

    Scene() {
        GameObject& go = h.world().CreateObject("Main Camera");
        go.tag = "MainCamera";
        go.transform().SetPosition({0, 2, -12});
        go.AddComponent<Camera>();
    }
    MeshRenderer& Piece(Vector3 pos, std::shared_ptr<Material> m = nullptr, bool isStatic = true) {
        GameObject& go = h.world().CreateObject("Piece");
        go.transform().SetPosition(pos);
        auto& r = go.AddComponent<MeshRenderer>(box, m ? m : red);
        r.isStatic = isStatic;
        return r;
    }
    const RenderStats& Frame() {
        h.Step();
        return h.world().GetSystem<RenderSystem>()->stats();
    }
};

struct StaticBatches : ::testing::Test {
    void SetUp() override {
        Screen::SetSize(400, 800);
        RenderSettings::Reset();
        Shader::SetGlobalFloat("_GeneralWidth", 0.03f); // every toon surface draws an outline hull
        Shader::SetGlobalFloat("_GeneralWidth2", 0.06f);
    }
    void TearDown() override {
        RenderSettings::Reset();
        Shader::ResetGlobals();
    }
};

// Two static pieces, the second as each case makes it: whether they share one surface draw and
// one hull, or draw apart. Triangles never change: nothing is lost or drawn twice.
TEST_F(StaticBatches, PiecesMergeWhenTheyLookAlikeApartFromColour) {
    struct Case {
        const char* name;
        std::function<void(MeshRenderer&)> make;
        int draws;
    };
    // A red toon material with one float set, and a block with one float set.
    auto materialFloat = [](const char* name, float value) {
        return [=](MeshRenderer& r) {
            auto m = Material::Toon(Color::red());
            m->SetFloat(name, value);
            r.sharedMaterial = m;
        };
    };
    auto blockFloat = [](const char* name, float value) {
        return [=](MeshRenderer& r) {
            MaterialPropertyBlock b;
            b.SetFloat(name, value);
            r.SetPropertyBlock(b);
        };
    };
    const Case cases[] = {
        {"the same material", [](MeshRenderer&) {}, 2},
        {"another colour", [](MeshRenderer& r) { r.sharedMaterial = Material::Toon(Color::blue()); }, 2},
        {"another colour through a block",
         [](MeshRenderer& r) {
             MaterialPropertyBlock b;
             b.SetColor("_Color", Color::green());
             r.SetPropertyBlock(b);
         },
         2},
        {"a ground pattern", materialFloat("_Pattern", 2.0f), 4},
        {"a glow", blockFloat("_Strength", 0.5f), 4},
        {"a thinner outline", materialFloat("_Outline", 0.5f), 4},
        {"the wide second outline", blockFloat("_SecondOutline", 1.0f), 5},
        {"a waving cloth", materialFloat("_Wave", 0.2f), 4},
        {"not static", [](MeshRenderer& r) { r.isStatic = false; }, 4},
        {"transparent water",
         [](MeshRenderer& r) { r.sharedMaterial = std::make_shared<Material>(ShaderKind::Water); }, 3},
        {"another cell of the ground",
         [](MeshRenderer& r) {
             r.transform().SetPosition({0, 0, 120});
         },
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.Piece({-1, 0, 0});
        MeshRenderer& second = scene.Piece({1, 0, 1});
        c.make(second);
        const RenderStats& s = scene.Frame();
        EXPECT_EQ(s.drawCalls, c.draws);
        // Its surface, its outline hull and the wide second one when switched on.
        const bool toon = second.sharedMaterial->shader().kind() == ShaderKind::Toon;
        const int passes = toon ? 2 + (second.propertyBlock().GetFloat("_SecondOutline") > 0) : 1;
        EXPECT_EQ(s.triangles, kBoxTriangles * (2 + passes));
        EXPECT_EQ(s.visibleRenderers, 2);
    }
}

// A merged piece that moves, changes its look or mesh, or goes away is taken out of the merge
// and drawn on its own as it is now; a moved one stays apart even after moving back.
TEST_F(StaticBatches, APieceThatChangesLeavesTheMergeForGood) {
    struct Case {
        const char* name;
        std::function<void(Scene&, MeshRenderer&)> change;
        int draws;     ///< the two that stay merged, and the changed one on its own
        int triangles; ///< surfaces and hulls of every piece still drawn
    };
    const int all = 3 * 2 * kBoxTriangles;
    const Case cases[] = {
        {"moved",
         [](Scene&, MeshRenderer& r) {
             r.transform().SetPosition({0, 3, 0});
         },
         4, all},
        {"scaled by its parent",
         [](Scene& sc, MeshRenderer& r) {
             GameObject& parent = sc.h.world().CreateObject("Parent");
             r.transform().SetParent(&parent.transform());
             parent.transform().SetLocalScale({1, 2, 1});
         },
         4, all},
        {"recoloured", [](Scene&, MeshRenderer& r) { r.material()->SetColor(Color::blue()); }, 4, all},
        {"given a block",
         [](Scene&, MeshRenderer& r) {
             MaterialPropertyBlock b;
             b.SetFloat("_Strength", 1.0f);
             r.SetPropertyBlock(b);
         },
         4, all},
        {"its mesh edited",
         [](Scene& sc, MeshRenderer& r) {
             r.mesh = std::make_shared<Mesh>(*sc.box);
             r.mesh->MarkChanged();
         },
         4, all},
        {"its shared mesh edited in place", [](Scene& sc, MeshRenderer&) { sc.box->MarkChanged(); }, 6, all},
        {"no longer static", [](Scene&, MeshRenderer& r) { r.isStatic = false; }, 4, all},
        {"disabled", [](Scene&, MeshRenderer& r) { r.SetEnabled(false); }, 2, all * 2 / 3},
        {"destroyed", // gone at the end of the frame it is destroyed in
         [](Scene& sc, MeshRenderer& r) {
             sc.h.world().Destroy(r.gameObject());
             sc.h.Step();
         },
         2, all * 2 / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.Piece({-1.5f, 0, 0});
        MeshRenderer& changing = scene.Piece({0, 0, 0});
        scene.Piece({1.5f, 0, 0});
        EXPECT_EQ(scene.Frame().drawCalls, 2);
        c.change(scene, changing);
        const RenderStats& s = scene.Frame();
        EXPECT_EQ(s.drawCalls, c.draws);
        EXPECT_EQ(s.triangles, c.triangles);
    }
}

TEST_F(StaticBatches, AMovedPieceDoesNotRejoinAndANewOneJoins) {
    Scene scene;
    scene.Piece({-1.5f, 0, 0});
    MeshRenderer& moving = scene.Piece({0, 0, 0});
    EXPECT_EQ(scene.Frame().drawCalls, 2);
    moving.transform().SetPosition({0, 1, 0});
    EXPECT_EQ(scene.Frame().drawCalls, 4);
    moving.transform().SetPosition({0, 0, 0});
    EXPECT_EQ(scene.Frame().drawCalls, 4);
    scene.Piece({1.5f, 0, 0}); // joins the merge of the first
    const RenderStats& s = scene.Frame();
    EXPECT_EQ(s.drawCalls, 4);
    EXPECT_EQ(s.triangles, 3 * 2 * kBoxTriangles);
}

// A merge is culled as a whole, and counts every piece in it as culled.
TEST_F(StaticBatches, AMergeOutOfViewIsCulledWithAllItsPieces) {
    Scene scene;
    MeshRenderer& a = scene.Piece({-1, 0, -30}); // behind the camera
    MeshRenderer& b = scene.Piece({1, 0, -30});
    MeshRenderer& seen = scene.Piece({0, 0, 0}, Material::Toon(Color::white()), false);
    const RenderStats& s = scene.Frame();
    EXPECT_EQ(s.drawCalls, 2);
    EXPECT_EQ(s.culledRenderers, 2);
    EXPECT_EQ(s.visibleRenderers, 1);
    EXPECT_FALSE(a.isVisible());
    EXPECT_FALSE(b.isVisible());
    EXPECT_TRUE(seen.isVisible());
}

} // namespace
