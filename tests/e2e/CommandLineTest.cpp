// The kwimbo binary's command line, run as a separate process.
#include "tests/support/Process.h"
#include "tests/support/Paths.h"

#include <gtest/gtest.h>

#include "engine/platform/DataFolder.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using testsupport::RunProcess;

namespace {

TEST(CommandLine, HelpAndVersionExitZero) {
    auto help = RunProcess({testsupport::KwimboBinary(), "--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* flag : {"--data-dir", "--device", "--seed", "sim"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
    auto version = RunProcess({testsupport::KwimboBinary(), "--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.out.find("kwimbo "), std::string::npos);
}

TEST(CommandLine, BadFlagsAndValuesAreClearErrorsWithStatusTwo) {
    // Covers an unknown flag, values that do not parse or lie out of range, a missing value and an
    // empty one. /dev/zero never reaches an end of file, so a reader that waits for one would not
    // return by itself; /tmp is a folder, not a script.
    const std::vector<std::vector<std::string>> cases = {
        {testsupport::KwimboBinary(), "--no-such-flag"},      {testsupport::KwimboBinary(), "--seed", "banana"},
        {testsupport::KwimboBinary(), "--device", "toaster"}, {testsupport::KwimboBinary(), "--seed"},
        {testsupport::KwimboBinary(), "sim", "--games", "0"},
        // Every comparison with NaN is false, so a range check alone would let it through.
        {testsupport::KwimboBinary(), "--screenshot", "x.png", "--at", "nan"},
        {testsupport::KwimboBinary(), "--screenshot", "x.png", "--at", "-inf"},
        {testsupport::KwimboBinary(), "sim", "--data-dir", ""},
        {testsupport::KwimboBinary(), "--script", "/dev/zero"},
        {testsupport::KwimboBinary(), "--script", "/tmp"},
        {testsupport::KwimboBinary(), "--window-size", "720"},
        {testsupport::KwimboBinary(), "--window-size", "720x1280x3"},
        {testsupport::KwimboBinary(), "--window-size", "0x1280"},
        {testsupport::KwimboBinary(), "--window-size", "720x99999"},
        {testsupport::KwimboBinary(), "--render-scale", "0.1"},
        {testsupport::KwimboBinary(), "--render-scale", "1.5"},
        {testsupport::KwimboBinary(), "--render-scale", "nan"},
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
        {testsupport::KwimboBinary(), "sim", "--games", "1", "--seed", "3", "--data-dir", dir.path + "/data"}, 120);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir.path + "/data/kwimbo.log"));
}

TEST(CommandLine, AScriptThatCannotBeReadIsABadValueNamingFileAndLine) {
    testsupport::TempDir dir;
    const std::string script = dir.path + "/overflow.json";
    std::ofstream(script) << "[\n{\"time\": 1e999, \"action\": \"press\", \"x\": 1, \"y\": 2}]\n";
    auto r = RunProcess({testsupport::KwimboBinary(), "--data-dir", dir.path + "/data", "--script", script});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find(script + ": line 2"), std::string::npos) << r.err;
}

TEST(CommandLine, ASecondCopyOnTheSameDataFolderExitsTwoNamingIt) {
    testsupport::TempDir dir;
    const std::string data = dir.path + "/data";
    std::string error;
    // The test prepares the folder and takes its lock but opens no store, which is what lets the
    // prefs.sqlite3 check below show that the second copy never got that far.
    ASSERT_TRUE(engine::PrepareDataFolder(data, error)) << error;
    std::unique_ptr<engine::DataFolderLock> held; // this test plays the first copy
    std::string detail;
    ASSERT_EQ(engine::DataFolderLock::Acquire(data, held, detail), engine::DataFolderLock::Outcome::Locked);

    auto second = RunProcess({testsupport::KwimboBinary(), "sim", "--games", "1", "--data-dir", data}, 60);
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_NE(second.err.find(data), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("in use by another copy"), std::string::npos) << second.err;
    EXPECT_FALSE(std::filesystem::exists(data + "/prefs.sqlite3")) << "the second copy touched nothing";

    // Destroying the lock object releases the folder while this process lives on, so the next run
    // can succeed without the test ending.
    held.reset(); // the first copy quits: the folder is free again
    auto next = RunProcess({testsupport::KwimboBinary(), "sim", "--games", "1", "--seed", "2", "--data-dir", data}, 120);
    EXPECT_EQ(next.exitCode, 0) << next.err;
}

TEST(CommandLine, TheDataFolderAndEveryFileInItAreTheOwnersOnly) {
    testsupport::TempDir dir;
    // Two missing levels, so the run has to create both, and both are checked along with the
    // contents.
    const std::string data = dir.path + "/new/data";
    auto r = RunProcess({testsupport::KwimboBinary(), "sim", "--games", "1", "--seed", "4", "--data-dir", data}, 120);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    int files = 0;
    std::vector<std::string> paths = {dir.path + "/new", data};
    for (const auto& e : std::filesystem::recursive_directory_iterator(data))
        paths.push_back(e.path().string());
    for (const std::string& p : paths) {
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0) << p;
        // The mask 077 keeps the group's and the others' permission bits: 0600 leaves 0, while
        // 0644 leaves 044 and fails.
        EXPECT_EQ(st.st_mode & 077, 0u) << p << " is open to others: " << std::oct << (st.st_mode & 0777);
        // Folders add 0 here, so the count below covers regular files alone and shows that the
        // walk found something to check.
        files += S_ISREG(st.st_mode);
    }
    EXPECT_GE(files, 3) << "the store, the log and the lock at least";
}

} // namespace

namespace {

TEST(CommandLine, AConfigurationErrorFailsTheRunAndIsSaidOnStderr) {
    testsupport::TempDir dir;
    // Works on a copy, so the broken file never reaches the source tree. The other content files
    // stay as they are, which leaves the one overwritten below as the cause of the failure.
    std::filesystem::copy(std::string(testsupport::SourceDir()) + "/content", dir.path + "/content",
                          std::filesystem::copy_options::recursive);
    std::ofstream(dir.path + "/content/GameplayParams.json") << R"({"maxRoundsPerGame": "four"})";
    auto r = RunProcess({"env", "KWIMBO_CONTENT_DIR=" + dir.path + "/content", testsupport::KwimboBinary(), "sim", "--data-dir",
                         dir.path + "/data"},
                        120);
    // Status 1, not 2: the command line was right, and the run failed on its content.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("GameplayParams.json: field \"maxRoundsPerGame\""), std::string::npos) << r.err;
}

} // namespace

namespace {

TEST(CommandLine, TheTerminalShowsAStartAndAnEndLineAndVerboseEchoesTheLog) {
    testsupport::TempDir dir;
    // The offscreen video driver lets the windowed game run without a display. The arguments are
    // kept in a variable because the second run repeats them exactly, with --verbose as the one
    // difference.
    const std::vector<std::string> run = {"env",     "SDL_VIDEODRIVER=offscreen", testsupport::KwimboBinary(), "--data-dir",
                                          dir.path,  "--device",                  "phone",       "--screenshot",
                                          dir.path + "/shot.png", "--at", "2"};
    auto quiet = RunProcess(run, 120);
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    // One newline for the start line and one for the end line; a further line on stdout would make
    // the count 3.
    EXPECT_EQ(std::count(quiet.out.begin(), quiet.out.end(), '\n'), 2) << quiet.out;
    EXPECT_NE(quiet.out.find("data folder " + dir.path), std::string::npos) << quiet.out;
    EXPECT_NE(quiet.out.find("progress saved in"), std::string::npos) << quiet.out;
    // The odd spelling is the text the program logs and must match letter for letter; with a
    // corrected spelling here, this check would pass even if the line were printed.
    EXPECT_EQ(quiet.out.find("AWAKE ANALITICS"), std::string::npos) << "the module's chatter stays in the log";

    std::vector<std::string> verboseRun = run;
    verboseRun.push_back("--verbose");
    auto verbose = RunProcess(verboseRun, 120);
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_NE(verbose.out.find("AWAKE ANALITICS"), std::string::npos) << verbose.out;
    std::ifstream log(dir.path + "/kwimbo.log");
    const std::string logged((std::istreambuf_iterator<char>(log)), {});
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n') > 20, true) << "the file keeps everything";
    EXPECT_NE(logged.find("AWAKE ANALITICS"), std::string::npos);
}

} // namespace
