// Every built-in program must compile both as desktop GLSL 3.30 and as GLSL ES 3.00 (phones),
// checked offline by the reference compiler so no GL context or device is needed.
#include "engine/render/detail/ShaderFeatures.h"
#include "engine/render/gl/GlShaders.h"

#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using engine::detail::FeatureMask;
using engine::detail::IsVariant;
using engine::detail::kFeatureCount;
using engine::detail::kFeatureGloss;
using engine::detail::kFeatureTexture;
using engine::detail::Program;
using engine::detail::glsl::FeatureDefines;
using engine::detail::glsl::kPrograms;

struct Target {
    const char* name;
    const char* prefix;
};

const Target kTargets[] = {
    {"desktop", engine::detail::glsl::kDesktopPrefix},
    {"es", engine::detail::glsl::kEsPrefix},
};

/// Compiles one stage with glslangValidator; returns its diagnostics when it fails.
testing::AssertionResult Compiles(const std::string& dir, const std::string& stem, const char* stage,
                                  const std::string& source) {
    // glslangValidator picks the stage from the extension.
    const std::string path = dir + "/" + stem + "." + stage;
    std::ofstream(path) << source;
    auto r = testsupport::RunProcess({"glslangValidator", path}, 30);
    if (r.exitCode == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << path << " (exit " << r.exitCode << "):\n" << r.out << r.err;
}

// Every variant, as the backend builds it: the version header, the feature lines, the body.
TEST(ShaderTargets, EveryProgramCompilesForDesktopAndPhonesInEveryVariant) {
    testsupport::TempDir dir;
    ASSERT_FALSE(kPrograms.empty());
    int variants = 0;
    for (const auto& target : kTargets) {
        for (size_t i = 0; i < kPrograms.size(); ++i) {
            const auto& program = kPrograms[i];
            const uint32_t mask = FeatureMask(static_cast<Program>(i));
            for (uint32_t f = 0; f <= mask; ++f) {
                if (!IsVariant(static_cast<Program>(i), f)) continue;
                const std::string defines = FeatureDefines(f);
                SCOPED_TRACE(std::string(target.name) + " " + program.name + "\n" + defines);
                std::string stem = std::string(target.name) + "-" + program.name + "-" + std::to_string(f);
                for (auto& c : stem)
                    if (c == ' ') c = '_';
                const std::string head = std::string(target.prefix) + defines;
                EXPECT_TRUE(Compiles(dir.path, stem, "vert", head + program.vertex));
                EXPECT_TRUE(Compiles(dir.path, stem, "frag", head + program.fragment));
                ++variants;
            }
        }
    }
    // Both targets, every program at least once and the toon program in all its variants: each
    // subset of its four parts, and the flat-faced ones without texture or sway.
    EXPECT_GE(variants, 2 * (static_cast<int>(kPrograms.size()) - 1 + 16 + 4));
}

// Each feature line is its own define, and no bit outside the known ones writes anything.
TEST(ShaderTargets, FeatureLinesNameEachBitOnce) {
    EXPECT_EQ(FeatureDefines(0), "");
    EXPECT_EQ(FeatureDefines(kFeatureTexture | kFeatureGloss), "#define KW_TEXTURE\n#define KW_GLOSS\n");
    EXPECT_EQ(FeatureDefines(1u << kFeatureCount), "");
    for (uint32_t bit = 0; bit < kFeatureCount; ++bit)
        EXPECT_EQ(FeatureDefines(1u << bit),
                  std::string("#define ") + engine::detail::kFeatureDefines[bit] + "\n");
}

// The check itself must be able to fail: a desktop-only construct is refused for phones.
TEST(ShaderTargets, TheCompilerRejectsWhatPhonesCannotRun) {
    testsupport::TempDir dir;
    const std::string body = "out vec4 c;\nvoid main() { c = vec4(gl_FragCoord.x); }\n";
    EXPECT_TRUE(Compiles(dir.path, "ok", "frag", std::string(engine::detail::glsl::kEsPrefix) + body));
    // ES fragment shaders have no default float precision without the prefix's declaration.
    EXPECT_FALSE(Compiles(dir.path, "bad", "frag", "#version 300 es\n" + body));
}

} // namespace
