// Every built-in program must compile both as desktop GLSL 3.30 and as GLSL ES 3.00 (phones),
// checked offline by the reference compiler so no GL context or device is needed.
#include "engine/render/gl/GlShaders.h"

#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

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

TEST(ShaderTargets, EveryProgramCompilesForDesktopAndPhones) {
    testsupport::TempDir dir;
    ASSERT_FALSE(kPrograms.empty());
    for (const auto& target : kTargets) {
        for (const auto& program : kPrograms) {
            SCOPED_TRACE(std::string(target.name) + " " + program.name);
            std::string stem = std::string(target.name) + "-" + program.name;
            for (auto& c : stem)
                if (c == ' ') c = '_';
            EXPECT_TRUE(Compiles(dir.path, stem, "vert", std::string(target.prefix) + program.vertex));
            EXPECT_TRUE(Compiles(dir.path, stem, "frag", std::string(target.prefix) + program.fragment));
        }
    }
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
