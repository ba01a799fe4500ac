// The screenshot writer: what it writes decodes to exactly the pixels it was given, whatever the
// size, and a file it cannot write is reported, not left half-done as a success.
#include "engine/render/detail/PngFile.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

TEST(PngFile, DecodesToTheSamePixelsAtEverySize) {
    struct Size {
        int w, h;
    };
    testsupport::TempDir dir;
    std::mt19937 random(17);
    for (Size s : {Size{1, 1}, Size{3, 2}, Size{257, 5}, Size{64, 300}}) {
        // Flat runs with noise between them, like a frame: both the zero runs and the leftovers
        // of the row filter are exercised.
        std::vector<uint8_t> px(static_cast<size_t>(s.w) * s.h * 4);
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = (i / 4) % 7 < 3 ? static_cast<uint8_t>(random()) : static_cast<uint8_t>(i % 4 * 60);
        const std::string path = dir.path + "/f.png";
        ASSERT_EQ(engine::detail::WritePngFile(path, s.w, s.h, px.data()), "") << s.w << "x" << s.h;
        int w = 0, h = 0, channels = 0;
        uint8_t* back = stbi_load(path.c_str(), &w, &h, &channels, 4);
        ASSERT_NE(back, nullptr) << stbi_failure_reason();
        EXPECT_EQ(w, s.w);
        EXPECT_EQ(h, s.h);
        EXPECT_EQ(channels, 4);
        EXPECT_TRUE(std::equal(px.begin(), px.end(), back)) << s.w << "x" << s.h;
        stbi_image_free(back);
    }
}

TEST(PngFile, ReportsAFileItCannotWrite) {
    testsupport::TempDir dir;
    const uint8_t px[4] = {1, 2, 3, 4};
    EXPECT_NE(engine::detail::WritePngFile(dir.path + "/no/such/dir/f.png", 1, 1, px), "");
    EXPECT_NE(engine::detail::WritePngFile("/dev/full", 1, 1, px), "");
}

} // namespace
