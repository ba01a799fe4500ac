// The aim as the player sees it: the binary plays a round on the phone, the scripted finger
// presses on the creature and pulls back, and the frame is taken while the finger is held.
// Compared with the same moment without a press, the pixels the aim changed show a thick
// arrow that grows with the pull, yellow-orange for a light pull and red at full force, and
// dots beyond it along the throw.
#include "tests/support/Picture.h"
#include "tests/support/Process.h"
#include "tests/support/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using testsupport::Picture;
using testsupport::ReadPicture;

/// What the aim changed above the creature (which rests at 540, 640 from the bottom-left).
struct AimPixels {
    int red = 0, warm = 0, white = 0, changed = 0;
};

AimPixels Compare(const Picture& aim, const Picture& idle) {
    AimPixels a;
    for (int y = 1920 - 1250; y < 1920 - 560; ++y)
        for (int x = 240; x < 840; ++x) {
            const unsigned char* p = aim.At(x, y);
            const unsigned char* q = idle.At(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) <= 60) continue;
            ++a.changed;
            if (p[0] > 180 && p[1] < 90 && p[2] < 90) ++a.red;
            if (p[0] > 200 && p[1] > 110 && p[2] < 100) ++a.warm;
            if (p[0] > 220 && p[1] > 220 && p[2] > 220) ++a.white;
        }
    return a;
}

TEST(AimScreenshot, TheArrowIsThickColouredByTheForceAndGrowsWithThePull) {
    testsupport::TempDir dir;
    const std::string data = dir.path + "/data";
    // A profile past the tutorial, so the play button starts a normal round.
    auto sim = testsupport::RunProcess({testsupport::KwimboBinary(), "sim", "--games", "1", "--seed", "8", "--data-dir", data}, 120);
    ASSERT_EQ(sim.exitCode, 0) << sim.err;
    // Pulls straight down the screen from the creature, in ten steps, held at 12.8 s.
    auto shoot = [&](const std::string& name, int pull) {
        std::ofstream script(dir.path + "/" + name + ".script");
        script << "6.0 press 540 360\n6.1 release 540 360\n";
        if (pull > 0) {
            script << "12.0 press 540 640\n";
            for (int i = 1; i <= 10; ++i)
                script << 12.0 + i * 0.05 << " drag 540 " << 640 - pull * i / 10 << "\n";
        }
        script.close();
        testsupport::TempDir copy;
        const std::string folder = copy.path + "/data";
        EXPECT_EQ(std::system(("cp -r '" + data + "' '" + folder + "'").c_str()), 0);
        const std::string png = dir.path + "/" + name + ".png";
        auto r = testsupport::RunProcess({testsupport::KwimboBinary(), "--data-dir", folder, "--device", "phone", "--seed", "8",
                                          "--script", dir.path + "/" + name + ".script", "--screenshot", png,
                                          "--at", "12.8"},
                                         120);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return ReadPicture(png);
    };
    const Picture idle = shoot("idle", 0), light = shoot("light", 100), full = shoot("full", 330);
    ASSERT_EQ(idle.w, 1080);
    ASSERT_EQ(light.rgba.size(), idle.rgba.size());
    ASSERT_EQ(full.rgba.size(), idle.rgba.size());

    const AimPixels weak = Compare(light, idle), strong = Compare(full, idle);
    // A thin line changed a few hundred pixels; the arrow thousands.
    EXPECT_GT(weak.warm, 1500) << "a light pull shows a yellow-orange arrow";
    EXPECT_LT(weak.red, weak.warm / 10) << "and no red";
    EXPECT_GT(strong.red, 3000) << "a full pull turns it red";
    EXPECT_GT(strong.changed, weak.changed * 3 / 2) << "the arrow grows with the pull";
    EXPECT_GT(strong.white, 150) << "white dots run on beyond the arrow";
}

} // namespace
