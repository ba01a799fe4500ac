// The smaller texture levels made on the CPU: rounded 2x2 means, odd sides read their last row
// or column again, sides halve down to 1x1.
#include "engine/render/detail/Mipmaps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::detail::HalveRgba8;

// Repeats each value in all four channels, so one number in a table row stands for one whole RGBA
// pixel, alpha included.
std::vector<uint8_t> Grey(std::initializer_list<uint8_t> values) {
    std::vector<uint8_t> px;
    for (uint8_t v : values)
        px.insert(px.end(), {v, v, v, v});
    return px;
}

TEST(Mipmaps, EachPixelIsTheRoundedMeanOfItsBlock) {
    struct Case {
        const char* name;
        int w, h;
        std::vector<uint8_t> in;
        int outW, outH;
        std::vector<uint8_t> out;
    };
    // For 4x2, the left block is (10 + 20 + 30 + 40) / 4 = 25 and the right (100 + 200 + 0 + 0) /
    // 4 = 75. For 3x1, the only row counts twice, (0 + 100 + 0 + 100) / 4 = 50, and the third
    // column does not enter the result.
    const Case cases[] = {
        {"2x2 mean rounds half up", 2, 2, Grey({0, 1, 0, 1}), 1, 1, Grey({1})},
        {"2x2 mean rounds down", 2, 2, Grey({0, 0, 0, 1}), 1, 1, Grey({0})},
        {"4x2 two blocks", 4, 2, Grey({10, 20, 100, 200, 30, 40, 0, 0}), 2, 1, Grey({25, 75})},
        {"3x1 odd width repeats the last column", 3, 1, Grey({0, 100, 200}), 1, 1, Grey({50})},
        {"1x3 odd height", 1, 3, Grey({40, 80, 255}), 1, 1, Grey({60})},
        {"1x1 stays", 1, 1, Grey({77}), 1, 1, Grey({77})},
        {"white stays white", 2, 2, Grey({255, 255, 255, 255}), 1, 1, Grey({255})},
    };
    // Shared by all cases, so a call must also cut the buffer down when the previous result was
    // larger, as from 4x2 to 3x1.
    std::vector<uint8_t> out;
    for (const Case& c : cases) {
        int w = 0, h = 0;
        HalveRgba8(c.in.data(), c.w, c.h, out, w, h);
        EXPECT_EQ(w, c.outW) << c.name;
        EXPECT_EQ(h, c.outH) << c.name;
        EXPECT_EQ(out, c.out) << c.name;
    }
}

TEST(Mipmaps, AChainEndsAtOnePixelAfterTheLongSidesHalvings) {
    std::vector<uint8_t> level(738 * 100 * 4, 9), next;
    int w = 738, h = 100, levels = 0;
    // The height reaches 1 after six halvings and must then stay there while the width goes on
    // alone.
    while (w > 1 || h > 1) {
        // The size goes in as that of the current level and comes back as that of the next, which
        // the swap then makes the new input.
        HalveRgba8(level.data(), w, h, next, w, h);
        level.swap(next);
        ++levels;
    }
    EXPECT_EQ(levels, 9); // 738 -> 369 -> 184 -> 92 -> 46 -> 23 -> 11 -> 5 -> 2 -> 1
    EXPECT_EQ(level.size(), 4u);
    EXPECT_EQ(level[0], 9);
}

} // namespace
