// The player's creature as the binary draws it a few seconds into the first level: its face
// (white eyes with dark pupils) shows, turned towards the camera.
#include "tests/support/Picture.h"
#include "tests/support/Process.h"
#include "tests/support/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

using testsupport::Picture;
using testsupport::ReadPicture;

TEST(CreatureLook, ThePlayersCreatureShowsWhiteEyesWithDarkPupils) {
    testsupport::TempDir dir;
    const std::string script = dir.path + "/play.script", png = dir.path + "/creature.png";
    // The menu's play button, then a few seconds of the first level.
    std::ofstream(script) << "6.0 press 540 360\n6.1 release 540 360\n";
    auto r = testsupport::RunProcess({testsupport::KwimboBinary(), "--data-dir", dir.path + "/data", "--device", "phone",
                                      "--seed", "1", "--script", script, "--screenshot", png, "--at", "12"},
                                     120);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Picture p = ReadPicture(png);
    ASSERT_GT(p.w, 0);

    // The creature is the yellow blob in the lower half of the screen (the sky and the course
    // ahead fill the upper half).
    auto yellow = [](const unsigned char* c) { return c[0] > 170 && c[1] > 140 && c[2] < 110; };
    int x0 = p.w, x1 = -1, y0 = p.h, y1 = -1, body = 0;
    for (int y = p.h / 2; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (yellow(p.At(x, y))) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                ++body;
            }
    ASSERT_GT(body, 2000) << "no creature in the lower half";

    // Inside the body's box, clear of its outline.
    const int mx = (x1 - x0) / 8, my = (y1 - y0) / 8;
    int white = 0, ink = 0;
    for (int y = y0 + my; y <= y1 - my; ++y)
        for (int x = x0 + mx; x <= x1 - mx; ++x) {
            const unsigned char* c = p.At(x, y);
            const int lo = std::min({c[0], c[1], c[2]}), hi = std::max({c[0], c[1], c[2]});
            if (lo > 200 && hi - lo < 35) ++white; // light and colourless: not the yellow's shine
            if (c[0] < 70 && c[1] < 70 && c[2] < 90) ++ink;
        }
    // Two eye whites cover several hundred pixels of a creature this size, the pupils and the
    // mouth at least a hundred.
    EXPECT_GT(white, body / 40) << "eye whites: " << white << " of a body of " << body;
    EXPECT_GT(ink, body / 80) << "pupils: " << ink << " of a body of " << body;
}

} // namespace
