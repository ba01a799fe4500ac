// Golden runs: a seeded headless race and a seeded screenshot of the game, each hashed and
// compared with the value stored in tests/golden/hashes.txt. Two runs with one seed must agree
// with each other (otherwise a draw escapes the seed); an intended change of behaviour or look
// updates the stored value.
#include "engine/platform/Md5.h"
#include "tests/support/Process.h"
#include "tests/support/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

using testsupport::RunProcess;

namespace {

const std::string kValuesFile = std::string(testsupport::SourceDir()) + "/tests/golden/hashes.txt";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Stored(const std::string& name) {
    std::istringstream in(ReadFile(kValuesFile));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string key, value;
        if (line.empty() || line[0] == '#' || !(words >> key >> value)) continue;
        if (key == name) return value;
    }
    return {};
}

/// Replaces the stored value of `name` in the file, keeping every other line.
void Store(const std::string& name, const std::string& value) {
    std::istringstream in(ReadFile(kValuesFile));
    std::string out;
    bool found = false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string key;
        if (!line.empty() && line[0] != '#' && (words >> key) && key == name) {
            line = name + " " + value;
            found = true;
        }
        out += line + "\n";
    }
    if (!found) out += name + " " + value + "\n";
    std::ofstream(kValuesFile, std::ios::binary | std::ios::trunc) << out;
}

/// Checks `hash` against the stored value, or stores it when asked to.
void ExpectGolden(const std::string& name, const std::string& hash) {
    if (const char* update = std::getenv("KWIMBO_UPDATE_GOLDEN"); update && *update && *update != '0') {
        Store(name, hash);
        return;
    }
    EXPECT_EQ(hash, Stored(name))
        << "The seeded run \"" << name << "\" no longer hashes to the value in " << kValuesFile << ".\n"
        << "If the change of behaviour or look is intended, regenerate the values with\n"
        << "    KWIMBO_UPDATE_GOLDEN=1 ctest --preset release -R GoldenRun\n"
        << "and commit tests/golden/hashes.txt with the reason in the commit message.";
}

std::string Hash(const std::string& bytes) {
    return engine::Md5::Hex(bytes).value_or("(no digest)");
}

std::string SimRace() {
    testsupport::TempDir dir;
    auto r = RunProcess({testsupport::KwimboBinary(), "sim", "--games", "1", "--seed", "7", "--json", "--data-dir", dir.path},
                        300);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

std::string Screenshot() {
    testsupport::TempDir dir;
    const std::string script = dir.path + "/play.txt", shot = dir.path + "/shot.png";
    // Press Play on the menu; at 12 s the first game's level is on screen.
    std::ofstream(script) << "5.0 press 540 384\n5.1 release 540 384\n";
    auto r = RunProcess({"env", "SDL_VIDEODRIVER=offscreen", testsupport::KwimboBinary(), "--data-dir", dir.path + "/data",
                         "--seed", "7", "--device", "phone", "--script", script, "--screenshot", shot, "--at", "12"},
                        300);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadFile(shot);
}

TEST(GoldenRun, ASeededSimRaceRepeatsAndHashesToItsStoredValue) {
    const std::string first = SimRace();
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(SimRace(), first) << "two runs with one seed differ: some draw does not come from the seed";
    ExpectGolden("sim-race", Hash(first));
}

TEST(GoldenRun, ASeededScreenshotRepeatsAndHashesToItsStoredValue) {
    const std::string first = Screenshot();
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(Screenshot() == first) << "two screenshots with one seed differ: some draw does not come from the seed";
    ExpectGolden("screenshot", Hash(first));
}

} // namespace
