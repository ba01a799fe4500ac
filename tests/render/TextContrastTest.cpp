// The round's countdown stays readable over the player's own creature: the frame with the
// countdown's "2" standing over the yellow creature is compared with the same view once the
// countdown has gone, and the pixels the text changed must stand out from what they cover.
#include "tests/support/Picture.h"
#include "tests/support/Process.h"
#include "tests/support/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using testsupport::Picture;
using testsupport::ReadPicture;

/// Relative luminance of an sRGB pixel, 0 (black) to 1 (white).
double Luminance(const unsigned char* c) {
    auto linear = [](unsigned char v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2]);
}

/// Of the pixels the text changed in the box (fractions of the frame), the share whose
/// luminance contrast with what was there without the text is at least 4.5:1.
double ContrastedShare(const Picture& withText, const Picture& without, double x0, double x1, double y0,
                       double y1, int* changed) {
    int n = 0, strong = 0;
    for (int y = static_cast<int>(withText.h * y0); y < static_cast<int>(withText.h * y1); ++y)
        for (int x = static_cast<int>(withText.w * x0); x < static_cast<int>(withText.w * x1); ++x) {
            const unsigned char* p = withText.At(x, y);
            const unsigned char* q = without.At(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) <= 60) continue;
            ++n;
            const double a = Luminance(p), b = Luminance(q);
            if ((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05) >= 4.5) ++strong;
        }
    *changed = n;
    return n ? static_cast<double>(strong) / n : 0.0;
}

TEST(TextContrast, TheCountdownOverThePlayersCreatureStandsOutFromWhatItCovers) {
    testsupport::TempDir dir;
    const std::string data = dir.path + "/data";
    // A profile past the tutorial, so the play button starts a normal round.
    auto sim = testsupport::RunProcess({testsupport::KwimboBinary(), "sim", "--games", "1", "--seed", "8", "--data-dir", data}, 120);
    ASSERT_EQ(sim.exitCode, 0) << sim.err;
    const std::string script = dir.path + "/play.script";
    std::ofstream(script) << "6.0 press 540 360\n6.1 release 540 360\n";
    auto shoot = [&](const char* at, const std::string& png) {
        testsupport::TempDir copy;
        const std::string folder = copy.path + "/data";
        ASSERT_EQ(std::system(("cp -r '" + data + "' '" + folder + "'").c_str()), 0);
        auto r = testsupport::RunProcess({testsupport::KwimboBinary(), "--data-dir", folder, "--device", "phone", "--seed", "8",
                                          "--script", script, "--screenshot", png, "--at", at},
                                         120);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    };
    // 9.25 s: the "2" at full size over the creature; 11.5 s: the countdown gone, the camera
    // still where it was and the player's creature untouched.
    shoot("9.25", dir.path + "/two.png");
    shoot("11.5", dir.path + "/after.png");
    const Picture two = ReadPicture(dir.path + "/two.png"), after = ReadPicture(dir.path + "/after.png");
    ASSERT_EQ(two.w, 1080);
    ASSERT_EQ(after.rgba.size(), two.rgba.size());

    int changed = 0;
    const double share = ContrastedShare(two, after, 0.36, 0.66, 0.36, 0.58, &changed);
    // The digit is there at all: a big glyph changes thousands of pixels.
    EXPECT_GT(changed, 8000);
    // A plain gold digit over the gold creature and the lilac ground scores about 0.15; with a
    // dark rim and a face in a colour apart from the creature's, about 0.33.
    EXPECT_GT(share, 0.25) << changed << " pixels changed";
}

} // namespace
