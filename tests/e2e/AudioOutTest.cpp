// `--audio-out`: a headless game's sound rendered to a WAV file on game time, the same for the
// same seed, and a file that cannot be written refused with its reason.
#include "engine/audio/Wav.h"
#include "tests/support/Process.h"
#include "tests/support/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using testsupport::RunProcess;

namespace {

TEST(AudioOut, ASimulatedGameIsRecordedOnGameTimeTheSameForTheSameSeed) {
    testsupport::TempDir dir;
    std::vector<engine::WavData> takes;
    for (int run = 0; run < 2; ++run) {
        const std::string wav = dir.path + "/game" + std::to_string(run) + ".wav";
        const auto r = RunProcess({testsupport::KwimboBinary(), "sim", "--seed", "7", "--json", "--data-dir",
                                   dir.path + "/data" + std::to_string(run), "--audio-out", wav},
                                  120);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        takes.push_back(engine::ReadWav(wav));
        ASSERT_TRUE(takes.back().error.empty()) << takes.back().error;
        // The document gives the game's simulated length; the recording lasts as long.
        const auto at = r.out.rfind("\"simSeconds\""); // the last one is the whole run's
        ASSERT_NE(at, std::string::npos) << r.out;
        const double seconds = std::stod(r.out.substr(r.out.find(':', at) + 1));
        EXPECT_NEAR(static_cast<double>(takes.back().frames()) / takes.back().sampleRate, seconds, 1.0);
    }
    EXPECT_EQ(takes[0].sampleRate, 48000);
    EXPECT_GT(takes[0].frames(), 48000u * 10);
    float peak = 0;
    for (float s : takes[0].samples)
        peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(peak, 0.98f + 1.0f / 32767);
    EXPECT_EQ(takes[0].samples, takes[1].samples) << "a seed gives the same sound";
}

TEST(AudioOut, AFileThatCannotBeWrittenIsRefused) {
    testsupport::TempDir dir;
    const auto r = RunProcess({testsupport::KwimboBinary(), "sim", "--data-dir", dir.path + "/data", "--audio-out",
                               dir.path + "/no/such/folder/game.wav"},
                              60);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--audio-out"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("no/such/folder"), std::string::npos) << r.err;
}

} // namespace
