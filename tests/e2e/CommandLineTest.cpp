// The kwimbo binary's command line, run as a separate process.
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::RunProcess;

namespace {

TEST(CommandLine, HelpAndVersionExitZero) {
    auto help = RunProcess({KWIMBO_BINARY, "--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* flag : {"--data-dir", "--device", "--seed", "sim"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
    auto version = RunProcess({KWIMBO_BINARY, "--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.out.find("kwimbo "), std::string::npos);
}

TEST(CommandLine, BadFlagsAndValuesAreClearErrorsWithStatusTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {KWIMBO_BINARY, "--no-such-flag"},      {KWIMBO_BINARY, "--seed", "banana"},
        {KWIMBO_BINARY, "--device", "toaster"}, {KWIMBO_BINARY, "--seed"},
        {KWIMBO_BINARY, "sim", "--games", "0"},
    };
    for (const auto& argv : cases) {
        auto r = RunProcess(argv);
        EXPECT_EQ(r.exitCode, 2) << argv.back();
        EXPECT_NE(r.err.find("kwimbo:"), std::string::npos) << r.err;
    }
}

TEST(CommandLine, WritesItsLogIntoTheDataFolder) {
    testsupport::TempDir dir;
    auto r = RunProcess(
        {KWIMBO_BINARY, "sim", "--games", "1", "--seed", "3", "--data-dir", dir.path + "/data"}, 120);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir.path + "/data/kwimbo.log"));
}

} // namespace
