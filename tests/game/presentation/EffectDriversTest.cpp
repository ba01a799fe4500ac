// The shader and dressing drivers: the palette in the global shader values, the keyboard's
// second outline, following at a height, and the props' placement data.
#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "game/presentation/ColorsManager.h"
#include "game/presentation/FollowAtHeight.h"
#include "game/presentation/KeyboardInput.h"
#include "game/presentation/MoveProps.h"
#include "game/presentation/OutlineManager.h"
#include "game/presentation/PresentationComponentTypes.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace Pobbin::Game;

// Checks that the presentation components push their state to where drawing reads it: palette
// values into the global shader values, the second outline into a renderer's property block, a
// follower's place into its transform. The tests build small worlds in the harness, set fields or
// press keys, step frames where needed and read the result back. The shader globals are shared
// between tests, so the fixture resets them around each one. Palettes and levels are read through
// the resource root, which one test swaps and has to put back.
void ExpectColor(engine::Color actual, engine::Color expected) {
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

// Pairs each shader global with the property it must carry. The names differ on the two sides
// (_ShadeCol is FloorShadowColor, _GeneralWidth is OutlineWidth), so renaming a global means
// changing it here too.
void ExpectPublished(const ColorsManager& c) {
    ExpectColor(engine::Shader::GetGlobalColor("_ShadeCol"), c.FloorShadowColor);
    ExpectColor(engine::Shader::GetGlobalColor("_DarkColor"), c.DarkColor);
    ExpectColor(engine::Shader::GetGlobalColor("_TopColor"), c.TopColor);
    ExpectColor(engine::Shader::GetGlobalColor("_OutlineCol2"), c.SecondOutlineColor);
    ExpectColor(engine::Shader::GetGlobalColor("_BrightColor"), c.BrightColor);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_GeneralWidth"), c.OutlineWidth);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_GeneralWidth2"), c.SecondOutlineWidth);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_Brightness"), c.Brightness);
}

// The harness is built before SetUp and destroyed after TearDown, so the globals are cleared
// before a test creates its components, and nothing published by one test can satisfy an
// expectation in the next.
class EffectDriversTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Shader::ResetGlobals(); }
    void TearDown() override { engine::Shader::ResetGlobals(); }
    engine::Harness h;
};

// --- ColorsManager --------------------------------------------------------------------------------

TEST_F(EffectDriversTest, ThePaletteIsPublishedAtOnceAndFollowsChangesEveryFrame) {
    // The object is active, so the component wakes inside AddComponent; the check that follows
    // runs without a step and holds only if waking publishes.
    auto& colors = h.world().CreateObject("Colors").AddComponent<ColorsManager>();
    ExpectPublished(colors); // already before the first frame

    // Eight distinct values, so a swapped pair of properties shows.
    colors.FloorShadowColor = {0.1f, 0.2f, 0.3f, 0.4f};
    colors.DarkColor = {0.5f, 0.6f, 0.7f, 0.8f};
    colors.TopColor = {0.9f, 0.8f, 0.7f, 0.6f};
    colors.BrightColor = {0.15f, 0.25f, 0.35f, 0.45f};
    colors.SecondOutlineColor = {0.55f, 0.65f, 0.75f, 0.85f};
    colors.OutlineWidth = 0.011f;
    colors.SecondOutlineWidth = 0.022f;
    colors.Brightness = 1.3f;
    h.Step();
    ExpectPublished(colors);

    // Something else overwriting a global is put right on the next frame.
    engine::Shader::SetGlobalFloat("_Brightness", 0.0f);
    // No property changed since the last frame, so _Brightness gets from 0 back to 1.3 only if the
    // component publishes every frame, not just when it sees a change.
    h.Step();
    ExpectPublished(colors);
}

TEST_F(EffectDriversTest, EveryShippedPaletteLoadsAndTheDefaultIsTheBuiltInOne) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(engine::Resources::Root()) / "Palettes";
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        ColorsManager loaded;
        EXPECT_TRUE(loaded.LoadPalette("Palettes/" + entry.path().stem().string()));
        EXPECT_GT(loaded.Brightness, 0.8f); // bright, never gloomy
        ++count;
    }
    // Without a single .json file the loop checks nothing, so the count keeps an empty folder from
    // passing.
    EXPECT_GE(count, 1);

    const ColorsManager builtIn;
    ColorsManager fromAsset;
    // Both objects start from the same defaults, so equal colours alone would not show that the
    // asset was read. Zeroing Brightness makes the last comparison pass only if the load wrote it.
    fromAsset.Brightness = 0;
    ASSERT_TRUE(fromAsset.LoadPalette("Palettes/Default"));
    ExpectColor(fromAsset.FloorShadowColor, builtIn.FloorShadowColor);
    ExpectColor(fromAsset.DarkColor, builtIn.DarkColor);
    ExpectColor(fromAsset.TopColor, builtIn.TopColor);
    ExpectColor(fromAsset.BrightColor, builtIn.BrightColor);
    ExpectColor(fromAsset.SecondOutlineColor, builtIn.SecondOutlineColor);
    EXPECT_FLOAT_EQ(fromAsset.OutlineWidth, builtIn.OutlineWidth);
    EXPECT_FLOAT_EQ(fromAsset.SecondOutlineWidth, builtIn.SecondOutlineWidth);
    EXPECT_FLOAT_EQ(fromAsset.Brightness, builtIn.Brightness);
}

/// Hue of a colour in degrees, 0..360.
float HueDegrees(engine::Color c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b}), d = hi - lo;
    // Greys have no hue; returning 0, the same as red, also keeps the next line from dividing by
    // zero.
    if (d <= 0) return 0;
    // The largest channel picks the sector. For (0.2, 0.8, 0.4) green leads and d is 0.6, so (0.4
    // - 0.2) / 0.6 + 2 = 2.33, which times 60 is 140 degrees. Comparing with == is exact here,
    // since hi is a copy of one of the channels.
    float h = hi == c.r ? std::fmod((c.g - c.b) / d, 6.0f) : hi == c.g ? (c.b - c.r) / d + 2 : (c.r - c.g) / d + 4;
    h *= 60;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5, so -30 degrees, which wraps
    // to 330.
    return h < 0 ? h + 360 : h;
}

// Compares red, green and blue within 0.002 and ignores any alpha. The size check guards the
// indexing, but a failed ASSERT leaves only this helper; the calling test goes on.
void ExpectNear(const nlohmann::json& rgb, engine::Color c, const std::string& what) {
    ASSERT_GE(rgb.size(), 3u) << what;
    EXPECT_NEAR(rgb[0].get<float>(), c.r, 2e-3f) << what;
    EXPECT_NEAR(rgb[1].get<float>(), c.g, 2e-3f) << what;
    EXPECT_NEAR(rgb[2].get<float>(), c.b, 2e-3f) << what;
}

// Each level of the progression names a palette of its own, is painted in it (its sky and its
// water are the palette's), and its ground's hue differs from the levels before and after it.
TEST_F(EffectDriversTest, EveryLevelHasItsOwnPaletteAndNeighboursDifferInHue) {
    const auto progression = engine::Resources::LoadText("LevelProgression");
    ASSERT_TRUE(progression);
    std::vector<std::string> names, palettes;
    std::vector<float> hues;
    const nlohmann::json levels = nlohmann::json::parse(*progression)["levels"];
    for (const auto& level : levels) {
        const std::string name = level["levelName"];
        SCOPED_TRACE(name);
        const auto text = engine::Resources::LoadText("Levels/" + name);
        ASSERT_TRUE(text);
        const nlohmann::json tree = nlohmann::json::parse(*text);
        std::string resource;
        // Points into tree, so it is valid only within this pass of the loop. It stays null when
        // the level has no LevelSky, which the assertion below turns into a failure.
        const nlohmann::json* sky = nullptr;
        for (const auto& c : tree["components"]) {
            if (c["type"] == "ColorsManager") resource = c["fields"].value("paletteResource", "");
            if (c["type"] == "LevelSky") sky = &c["fields"];
        }
        ColorsManager palette;
        ASSERT_TRUE(palette.LoadPalette(resource)) << "no palette of its own";
        ASSERT_NE(sky, nullptr);
        ExpectNear((*sky)["skyTop"], palette.SkyTop, "sky top");
        ExpectNear((*sky)["skyHorizon"], palette.SkyHorizon, "sky horizon");
        // Only pieces two levels below the root are searched, and a level without a piece named
        // Water0 gets no water check. A node without children yields an empty array.
        for (const auto& node : tree["children"])
            for (const auto& piece : node.value("children", nlohmann::json::array()))
                if (piece["name"] == "Water0") ExpectNear(piece["components"][0]["fields"]["color"], palette.Water, "water");
        names.push_back(name);
        palettes.push_back(resource);
        hues.push_back(HueDegrees(palette.Ground));
    }
    ASSERT_GE(names.size(), 10u);
    for (size_t i = 1; i < names.size(); ++i) {
        EXPECT_NE(palettes[i], palettes[i - 1]) << names[i];
        // Hue is a circle, so the shorter way round counts: 350 and 10 are 340 apart directly but
        // 20 across zero, which is under the 30 required.
        const float d = std::fabs(hues[i] - hues[i - 1]);
        EXPECT_GE(std::min(d, 360 - d), 30.0f) << names[i - 1] << " and " << names[i] << " look alike";
    }
}

TEST_F(EffectDriversTest, APaletteNamedBeforeWakingIsTheOnePublished) {
    engine::GameObject& go = h.world().CreateObject("Colors");
    // An inactive object keeps the component from waking in AddComponent, which leaves room to set
    // paletteResource first. SetActive(true) then wakes it, and the palette is published with no
    // step in between.
    go.SetActive(false);
    auto& colors = go.AddComponent<ColorsManager>();
    colors.paletteResource = "Palettes/Sunset";
    ColorsManager sunset;
    ASSERT_TRUE(sunset.LoadPalette("Palettes/Sunset"));
    go.SetActive(true);
    ExpectColor(engine::Shader::GetGlobalColor("_OutlineCol2"), sunset.SecondOutlineColor);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_Brightness"), sunset.Brightness);
}

TEST_F(EffectDriversTest, AMissingOrBrokenPaletteChangesNothing) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(h.dataDir()) / "content";
    fs::create_directories(root / "Palettes");
    // The colour is well formed and the brightness is text, so a loader that applied fields as it
    // read them would leave a black floor shadow behind. The temporary stream closes at the end of
    // the statement, so the file is complete before it is loaded.
    std::ofstream(root / "Palettes" / "Broken.json")
        << R"({"FloorShadowColor": {"r": 0, "g": 0, "b": 0, "a": 1}, "Brightness": "very"})";
    // The root outlives this test, so it must be restored at the end. The checks in between are
    // EXPECT for that reason: a failed ASSERT would return before the restoring line.
    const std::string saved = engine::Resources::Root();
    engine::Resources::SetRoot(root.string());

    ColorsManager colors;
    const ColorsManager builtIn;
    EXPECT_FALSE(colors.LoadPalette("Palettes/Nowhere"));
    EXPECT_FALSE(colors.LoadPalette("Palettes/Broken"));
    ExpectColor(colors.FloorShadowColor, builtIn.FloorShadowColor); // not half applied
    EXPECT_FLOAT_EQ(colors.Brightness, builtIn.Brightness);
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "Palettes/Broken"));

    engine::Resources::SetRoot(saved);
}

// --- OutlineManager -------------------------------------------------------------------------------

TEST_F(EffectDriversTest, SpaceTurnsTheSecondOutlineOnAndAOff) {
    engine::GameObject& go = h.world().CreateObject("Prop");
    auto& mesh = go.AddComponent<engine::MeshRenderer>();
    engine::MaterialPropertyBlock other;
    other.SetFloat("_Strength", 0.7f);
    mesh.SetPropertyBlock(other);
    auto& outline = go.AddComponent<OutlineManager>();
    ASSERT_EQ(outline.renderer(), &mesh);
    KeyboardInput& keys = KeyboardInput::Of(h.world());

    h.StepFrames(3); // no keyboard: stays off
    EXPECT_FLOAT_EQ(mesh.propertyBlock().GetFloat("_SecondOutline"), 0.0f);
    // A zero could also come from reading an absent property, so this asks whether the value was
    // really written to the block.
    EXPECT_TRUE(mesh.propertyBlock().HasProperty(engine::PropertyToID("_SecondOutline")));

    keys.KeyDown(KeyCode::Space);
    h.Step();
    EXPECT_FLOAT_EQ(mesh.propertyBlock().GetFloat("_SecondOutline"), 1.0f);
    EXPECT_EQ(h.log().Count("aaa"), 1u);
    h.StepFrames(3); // the key went down once; the outline stays on
    EXPECT_FLOAT_EQ(outline.value, 1.0f);
    EXPECT_EQ(h.log().Count("aaa"), 1u);
    EXPECT_FLOAT_EQ(mesh.propertyBlock().GetFloat("_Strength"), 0.7f); // the rest of the block kept

    keys.KeyDown(KeyCode::A);
    h.Step();
    EXPECT_FLOAT_EQ(mesh.propertyBlock().GetFloat("_SecondOutline"), 0.0f);
    keys.KeyDown('z');
    keys.KeyDown(400); // beyond the tracked codes: ignored
    h.Step();
    EXPECT_FLOAT_EQ(outline.value, 0.0f);
}

TEST_F(EffectDriversTest, AnOutlineManagerWithoutRendererDoesNothing) {
    auto& outline = h.world().CreateObject("Empty").AddComponent<OutlineManager>();
    // Space would switch the outline on, so value staying 0 shows that without a renderer the key
    // does not even reach the field.
    KeyboardInput::Of(h.world()).KeyDown(KeyCode::Space);
    h.Step();
    EXPECT_EQ(outline.renderer(), nullptr);
    EXPECT_FLOAT_EQ(outline.value, 0.0f);
}

// --- FollowAtHeight -------------------------------------------------------------------------------

TEST_F(EffectDriversTest, FollowAtHeightKeepsTheTargetsGroundPositionAtItsOwnHeight) {
    engine::GameObject& target = h.world().CreateObject("Target");
    engine::GameObject& parent = h.world().CreateObject("Parent");
    parent.transform().SetPosition({5, 5, 5}); // world height, whatever the parent
    // The parent stands at (5, 5, 5), so world (3, 0.05, -2) takes a local position of (-2, -4.95,
    // -7). Writing the height as a local y would end at 5.05.
    auto& follow = h.world().CreateObject("Shadow", &parent.transform()).AddComponent<FollowAtHeight>();
    follow.target = &target;
    follow.height = 0.05f;

    target.transform().SetPosition({3, 8, -2});
    h.Step();
    const engine::Vector3 p = follow.transform().position();
    EXPECT_NEAR(p.x, 3, 1e-5f);
    EXPECT_NEAR(p.y, 0.05f, 1e-5f);
    EXPECT_NEAR(p.z, -2, 1e-5f);

    h.world().Destroy(target);
    // Two frames, so at least one runs wholly after the target is gone even if destruction waits
    // for the end of a frame. The follower must then leave its transform alone.
    h.Step();
    h.Step();
    EXPECT_NEAR(follow.transform().position().x, 3, 1e-5f); // stays where it was
}

// --- MoveProps ------------------------------------------------------------------------------------

TEST_F(EffectDriversTest, MovePropsCarriesItsPlacementDataWithoutActing) {
    engine::GameObject& prop = h.world().CreateObject("Tree");
    prop.transform().SetPosition({1, 2, 3});
    auto& data = prop.AddComponent<MoveProps>();
    // Bits 12, 14 and 15 add up to 4096 + 16384 + 32768 = 53248, the default that the template
    // test below expects as a plain number.
    EXPECT_EQ(data.layerMaskField, (1 << 12) | (1 << 14) | (1 << 15));
    data.displ = 0.4f;
    // A distant anchor together with moveFromPoint would show up as movement if the component
    // acted on its data; x must still be 1 after five frames.
    data.posAnchor = {9, 9, 9};
    data.moveFromPoint = true;
    h.StepFrames(5);
    EXPECT_FLOAT_EQ(prop.transform().position().x, 1.0f);
    EXPECT_FLOAT_EQ(data.displ, 0.4f);
    EXPECT_FLOAT_EQ(MoveProps::ClampDispl(-1.0f), MoveProps::kMinDispl);
    EXPECT_FLOAT_EQ(MoveProps::ClampDispl(3.0f), MoveProps::kMaxDispl);
}

// --- in templates -------------------------------------------------------------------------------

TEST_F(EffectDriversTest, ALevelTemplateCarriesItsPaletteShadowAndProps) {
    // The template names its components by type string, so the types have to be registered before
    // the level is built from it.
    RegisterPresentationComponentTypes();
    const auto parsed = engine::Template::Parse(R"({
      "name": "Level",
      "components": [ { "type": "ColorsManager", "fields": { "paletteResource": "Palettes/Meadow" } } ],
      "children": [
        { "name": "Ball", "position": [4, 2, 6] },
        { "name": "Shadow", "components": [ { "type": "FollowAtHeight",
                                              "fields": { "target": "Ball", "height": 0.02 } } ] },
        { "name": "Tree", "components": [ { "type": "MoveProps", "fields": {
            "PropGroupName": "Trees", "variants": ["Tree/A", "Tree/B"], "variantIndex": 1,
            "displ": 0.5, "posAnchor": [1, 0, 1], "moveFromPoint": true } } ],
          "children": [ { "name": "A" }, { "name": "B" } ] }
      ]
    })",
                                                "level.json");
    ASSERT_TRUE(parsed) << parsed.error;
    engine::GameObject& level = parsed.value->Instantiate(nullptr);
    h.Step();

    ColorsManager meadow;
    ASSERT_TRUE(meadow.LoadPalette("Palettes/Meadow"));
    ExpectColor(engine::Shader::GetGlobalColor("_OutlineCol2"), meadow.SecondOutlineColor);
    const engine::Vector3 shadow = level.transform().Find("Shadow")->position();
    EXPECT_NEAR(shadow.x, 4, 1e-5f);
    EXPECT_NEAR(shadow.y, 0.02f, 1e-5f);
    EXPECT_NEAR(shadow.z, 6, 1e-5f);
    const MoveProps* tree = level.transform().Find("Tree")->gameObject().GetComponent<MoveProps>();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->PropGroupName, "Trees");
    ASSERT_EQ(tree->variants.size(), 2u);
    // The paths in variants are resolved from the level's root, so Tree/B must be the very object
    // built in this instance, not just one of the same name.
    EXPECT_EQ(tree->variants[1].Get(), &level.transform().Find("Tree/B")->gameObject());
    EXPECT_EQ(tree->layerMaskField, 53248); // not named: the default stays
}

} // namespace
