// The game binary itself draws a round: `kwimbo --script` presses the main menu's play button,
// `--screenshot` writes the frame a few seconds into the first level. Runs without a display
// (hidden windows use SDL's offscreen EGL driver) or under xvfb-run.
#include "tests/support/Picture.h"
#include "tests/support/Process.h"
#include "tests/support/Paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::Picture;
using testsupport::ReadPicture;

/// Plays the phone profile's first level: the play button sits at the bottom centre of the
/// menu (540, 360 in pixels from the bottom-left) once the boot scene is gone.
testsupport::ProcessResult Shoot(const testsupport::TempDir& dir, const std::string& png,
                                 const std::vector<std::string>& extra = {}) {
    const std::string script = dir.path + "/play.script";
    std::ofstream(script) << "6.0 press 540 360\n6.1 release 540 360\n";
    std::vector<std::string> argv{testsupport::KwimboBinary(), "--data-dir", dir.path + "/data", "--device", "phone",
                                  "--seed", "1", "--script", script, "--screenshot", png, "--at", "12"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return testsupport::RunProcess(argv, 120);
}

TEST(GameScreenshot, TheFirstLevelIsDrawnWithSkyLevelAndCreatureAndRepeatsExactly) {
    testsupport::TempDir dir;
    const std::string first = dir.path + "/first.png", second = dir.path + "/second.png";
    auto r = Shoot(dir, first);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Picture p = ReadPicture(first);
    ASSERT_EQ(p.w, 1080);
    ASSERT_EQ(p.h, 1920);

    std::set<int> colours;
    int skyish = 0, greenish = 0, yellowish = 0;
    for (int y = 0; y < p.h; y += 4)
        for (int x = 0; x < p.w; x += 4) {
            const unsigned char* c = p.At(x, y);
            colours.insert((c[0] >> 4) << 8 | (c[1] >> 4) << 4 | (c[2] >> 4));
            if (c[2] > 200 && c[2] > c[0] + 20) ++skyish;                       // the sky's blue
            if (c[1] > 150 && c[1] > c[0] + 30 && c[1] > c[2] + 30) ++greenish; // the lawn
            if (c[0] > 200 && c[1] > 170 && c[2] < 120) ++yellowish;            // the player's creature
        }
    EXPECT_GT(colours.size(), 40u) << "a real scene, not a cleared screen";
    EXPECT_GT(skyish, 1000);
    EXPECT_GT(greenish, 1000);
    EXPECT_GT(yellowish, 100);

    // The same seed and script give the same picture. Mesa's threaded rasteriser may round an
    // edge pixel differently from run to run (one pixel in two million seen), so a handful of
    // differing pixels is allowed; a different game state would differ in thousands.
    testsupport::TempDir again;
    auto r2 = Shoot(again, second);
    ASSERT_EQ(r2.exitCode, 0) << r2.err;
    const Picture q = ReadPicture(second);
    ASSERT_EQ(q.rgba.size(), p.rgba.size());
    size_t differing = 0;
    for (size_t i = 0; i < p.rgba.size(); i += 4)
        if (std::memcmp(&p.rgba[i], &q.rgba[i], 3) != 0) ++differing;
    EXPECT_LT(differing, 50u);
}

// A capture is drawn at full resolution unless --render-scale asks otherwise: then the picture
// is still of the screen's size, its world softened from the lower resolution.
TEST(GameScreenshot, RenderScaleFlagDrawsTheWorldAtThatScale) {
    testsupport::TempDir full, half;
    auto r = Shoot(full, full.path + "/full.png");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto r2 = Shoot(half, half.path + "/half.png", {"--render-scale", "0.5"});
    ASSERT_EQ(r2.exitCode, 0) << r2.err;
    const Picture p = ReadPicture(full.path + "/full.png"), q = ReadPicture(half.path + "/half.png");
    ASSERT_EQ(q.w, p.w);
    ASSERT_EQ(q.h, p.h);
    size_t differing = 0;
    for (size_t i = 0; i < p.rgba.size(); i += 4)
        if (std::memcmp(&p.rgba[i], &q.rgba[i], 3) != 0) ++differing;
    EXPECT_GT(differing, 10000u) << "every edge of the world is softer";
}

} // namespace
