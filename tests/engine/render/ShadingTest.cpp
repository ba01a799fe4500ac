/*
 * Checks how shading values are stored and how they choose a program variant. Names become integer
 * ids, and globals, property blocks and materials can be written and read through those names.
 * Globals outlive a single test, so the tests that change them run in a fixture that resets them,
 * while blocks and materials are local objects whose copies must stay independent. The last test
 * takes a draw's uniforms and mesh facts through FeaturesOf to a bit mask, then asks IsVariant
 * whether that mask is one of the accepted combinations.
 */
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Shader.h"
#include "engine/render/detail/ShaderFeatures.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

struct GlobalsReset : ::testing::Test {
    // Runs after a failed assertion too, so values set by one test cannot leak into the next. A
    // test that writes globals has to use this fixture.
    void TearDown() override { Shader::ResetGlobals(); }
};

TEST_F(GlobalsReset, GlobalValuesAreReadBackAndResetToTheFriendlyDefaults) {
    // Every name the toon look reads starts with a usable value.
    for (const char* name : {"_ShadeCol", "_DarkColor", "_TopColor", "_OutlineCol2", "_BrightColor"})
        EXPECT_NE(Shader::GetGlobal(PropertyToID(name)).kind, ShaderValue::Kind::None) << name;
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Brightness"), 1.0f);
    EXPECT_GT(Shader::GetGlobalFloat("_GeneralWidth"), 0.0f);

    Shader::SetGlobalColor("_ShadeCol", Color(0.1f, 0.2f, 0.3f, 0.4f));
    Shader::SetGlobalFloat("_GeneralWidth2", 0.5f);
    // Written by id here and read back by name below, so both forms must reach the same stored
    // value.
    Shader::SetGlobalFloat(PropertyToID("_Brightness"), 0.75f);
    EXPECT_EQ(Shader::GetGlobalColor("_ShadeCol"), Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GeneralWidth2"), 0.5f);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Brightness"), 0.75f);
    // A name that was never set reads as zero, and as a colour with zero alpha, rather than
    // failing.
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_NeverSet"), 0.0f);
    EXPECT_EQ(Shader::GetGlobalColor("_NeverSetColor"), Color(0, 0, 0, 0));

    Shader::ResetGlobals();
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Brightness"), 1.0f);
    EXPECT_NE(Shader::GetGlobalColor("_ShadeCol"), Color(0.1f, 0.2f, 0.3f, 0.4f));
}

TEST(PropertyIdTest, SameNameSameIdAndNamesReadBack) {
    const int a = PropertyToID("_Strength");
    EXPECT_EQ(PropertyToID("_Strength"), a);
    EXPECT_NE(PropertyToID("_SecondOutline"), a);
    EXPECT_EQ(PropertyName(a), "_Strength");
    // Ids that no name was given, negative or far past the registered ones, read back as an empty
    // name instead of indexing out of range.
    EXPECT_EQ(PropertyName(-1), "");
    EXPECT_EQ(PropertyName(1 << 20), "");
}

TEST(PropertyBlockTest, SetGetOverwriteAndClear) {
    MaterialPropertyBlock b;
    EXPECT_TRUE(b.isEmpty());
    EXPECT_FLOAT_EQ(b.GetFloat("_Strength"), 0.0f);
    b.SetFloat("_Strength", 0.4f);
    b.SetColor("_Color", Color::red());
    b.SetFloat("_Strength", 0.9f); // overwrite, not a second entry
    // Three writes but two distinct names, so the count is 2.
    EXPECT_EQ(b.count(), 2);
    EXPECT_FLOAT_EQ(b.GetFloat("_Strength"), 0.9f);
    EXPECT_EQ(b.GetColor("_Color"), Color::red());
    // Taken before the Clear below, so the copy must hold its own values and not refer to those of
    // the original.
    MaterialPropertyBlock copy = b;
    b.Clear();
    EXPECT_TRUE(b.isEmpty());
    EXPECT_FLOAT_EQ(copy.GetFloat("_Strength"), 0.9f);
}

TEST(PropertyBlockTest, BeyondCapacityNewNamesAreDroppedAndStoredOnesKept) {
    MaterialPropertyBlock b;
    // Each name gets its own index as its value, so the loop further down notices an entry that
    // was lost, moved or overwritten by the one that did not fit.
    for (int i = 0; i < MaterialPropertyBlock::kCapacity; ++i)
        b.SetFloat("_P" + std::to_string(i), static_cast<float>(i));
    b.SetFloat("_Overflow", 99.0f);
    EXPECT_EQ(b.count(), MaterialPropertyBlock::kCapacity);
    EXPECT_FALSE(b.HasProperty(PropertyToID("_Overflow")));
    for (int i = 0; i < MaterialPropertyBlock::kCapacity; ++i)
        EXPECT_FLOAT_EQ(b.GetFloat("_P" + std::to_string(i)), static_cast<float>(i));
    b.SetFloat("_P3", -3.0f); // existing names still update
    EXPECT_FLOAT_EQ(b.GetFloat("_P3"), -3.0f);
}

TEST(MaterialTest, ValuesCopiesAndBuiltInShaders) {
    Material m(ShaderKind::Toon, "Skin");
    EXPECT_EQ(m.color(), Color::white());
    // The shader's name follows from the kind; "Skin" names only the material.
    EXPECT_EQ(m.shader().name(), "Kwimbo/Toon");
    m.SetColor(Color::blue());
    m.SetFloat("_Outline", 0.5f);
    // The copy takes over the float set before it, while the colour set on it afterwards must not
    // reach the original.
    Material copy = m;
    copy.SetColor(Color::red());
    EXPECT_EQ(m.color(), Color::blue());
    EXPECT_FLOAT_EQ(copy.GetFloat("_Outline"), 0.5f);
    EXPECT_FALSE(m.HasProperty("_Nothing"));

    for (const char* name : {"Kwimbo/Toon", "Kwimbo/Unlit", "Kwimbo/SkyGradient", "Kwimbo/Water",
                             "Kwimbo/Sprite", "Kwimbo/BlobShadow"})
        EXPECT_NE(Shader::Find(name), nullptr) << name;
    // An unknown name gives null, so callers of Find have to check the result.
    EXPECT_EQ(Shader::Find("Standard"), nullptr);
    EXPECT_TRUE(Shader::Get(ShaderKind::Water).transparent());
    EXPECT_FALSE(Shader::Get(ShaderKind::Toon).transparent());
    auto sky = Material::Sky(Color::white(), Color::green(), Color::blue());
    EXPECT_EQ(sky->shader().kind(), ShaderKind::Sky);
    EXPECT_EQ(sky->GetColor("_SkyTop"), Color::blue());
}

// A draw's variant follows its values: each part on exactly when its value asks for it, only the
// parts its program has, and per-face light never where a texture or a sway varies a face.
TEST(ShaderVariantTest, TheVariantFollowsTheDrawsValues) {
    using namespace engine::detail;
    struct Case {
        const char* name;
        Program program;
        // Starts from the struct's defaults, so a row lists only what it changes.
        DrawUniforms u;
        // These describe the draw's texture and mesh, which the uniforms do not carry.
        bool textured, flat;
        uint32_t features;
        // Comes last with a default, so only the rows about floors need to give it.
        bool floors = false;
    };
    auto with = [](auto&& edit) {
        DrawUniforms u;
        edit(u);
        return u;
    };
    // The default gloss already switches on kFeatureGloss. Rows about another part set it to zero
    // so that their expected mask holds that part alone.
    const DrawUniforms plain = with([](DrawUniforms& u) { u.gloss = 0; });
    // Flat survives pattern and gloss but gives way to texture, wave and glow, and floors count
    // only where flat does. So a textured flat floor yields just kFeatureTexture. Glow needs both
    // a strength and a colour that is not black. The outline row with pixels, wave, strength and a
    // texture keeps only pixel width and wave, since that program has no glow or texture part. A
    // new feature needs a row for it alone and one for each part it excludes.
    const Case cases[] = {
        {"nothing", Program::Toon, plain, false, false, 0},
        {"default gloss", Program::Toon, DrawUniforms{}, false, false, kFeatureGloss},
        {"texture", Program::Toon, plain, true, false, kFeatureTexture},
        {"pattern", Program::Toon, with([](DrawUniforms& u) { u.gloss = 0, u.pattern = 2; }), false, false,
         kFeaturePattern},
        {"negative pattern", Program::Toon, with([](DrawUniforms& u) { u.gloss = 0, u.pattern = -1; }), false,
         false, 0},
        {"wave", Program::Toon, with([](DrawUniforms& u) { u.gloss = 0, u.wave = 0.3f; }), false, false,
         kFeatureWave},
        {"glow", Program::Toon, with([](DrawUniforms& u) { u.gloss = 0, u.strength = 0.5f; }), false, false,
         kFeatureGlow},
        {"glow of no colour", Program::Toon,
         with([](DrawUniforms& u) { u.gloss = 0, u.strength = 0.5f, u.glowColor = Color(0, 0, 0, 1); }), false,
         false, 0},
        {"flat faces, glowing", Program::Toon, with([](DrawUniforms& u) { u.gloss = 0, u.strength = 1; }), false,
         true, kFeatureGlow},
        {"flat faces", Program::Toon, plain, false, true, kFeatureFlat},
        {"flat faces, textured", Program::Toon, plain, true, true, kFeatureTexture},
        {"flat faces, waving", Program::Toon, with([](DrawUniforms& u) { u.gloss = 0, u.wave = 0.3f; }),
         false, true, kFeatureWave},
        {"flat patterned ground", Program::Toon, with([](DrawUniforms& u) { u.pattern = 2; }), false, true,
         kFeatureFlat | kFeaturePattern | kFeatureGloss},
        {"flat floors", Program::Toon, plain, false, true, kFeatureFlat | kFeatureFloors, true},
        {"glossy patterned floors", Program::Toon, with([](DrawUniforms& u) { u.pattern = 2; }), false, true,
         kFeatureFlat | kFeatureFloors | kFeaturePattern | kFeatureGloss, true},
        {"floors of smooth faces", Program::Toon, plain, false, false, 0, true},
        {"textured floors", Program::Toon, plain, true, true, kFeatureTexture, true},
        {"outline of floors", Program::Outline, DrawUniforms{}, false, true, 0, true},
        {"outline in pixels of a flag", Program::Outline,
         with([](DrawUniforms& u) { u.outlinePixels = 1, u.wave = 0.3f, u.strength = 1; }), true, true,
         kFeaturePixelWidth | kFeatureWave},
        {"outline in metres", Program::Outline, DrawUniforms{}, false, true, 0},
        {"unlit, textured", Program::Unlit, DrawUniforms{}, true, true, kFeatureTexture},
        {"water", Program::Water, with([](DrawUniforms& u) { u.pattern = 2, u.wave = 1; }), true, true, 0},
    };
    for (const Case& c : cases) {
        const uint32_t f = FeaturesOf(c.program, c.u, c.textured, c.flat, c.floors);
        EXPECT_EQ(f, c.features) << c.name;
        // A mask can equal the table's and still be a combination that IsVariant refuses, so both
        // are checked. This catches a rule changed in FeaturesOf but not in IsVariant.
        EXPECT_TRUE(IsVariant(c.program, f)) << c.name << ": a variant the backend does not build";
    }
}

} // namespace
