/*
 * Averages each 2x2 block of an RGBA8 image, channel by channel, into an image of half the size.
 */
#include "engine/render/detail/Mipmaps.h"

#include <algorithm>

namespace engine::detail {

void HalveRgba8(const uint8_t* pixels, int width, int height, std::vector<uint8_t>& out, int& outWidth,
                int& outHeight) {
    outWidth = std::max(width / 2, 1);
    outHeight = std::max(height / 2, 1);
    out.resize(static_cast<size_t>(outWidth) * outHeight * 4);
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < outHeight; ++y) {
        // The clamp matters only when height is 1, where both rows are row 0. A height of 5 gives
        // 2 rows, from rows 0 to 3.
        const uint8_t* row0 = pixels + static_cast<size_t>(std::min(2 * y, height - 1)) * stride;
        const uint8_t* row1 = pixels + static_cast<size_t>(std::min(2 * y + 1, height - 1)) * stride;
        uint8_t* dst = &out[static_cast<size_t>(y) * outWidth * 4];
        for (int x = 0; x < outWidth; ++x) {
            const size_t a = static_cast<size_t>(std::min(2 * x, width - 1)) * 4;
            const size_t b = static_cast<size_t>(std::min(2 * x + 1, width - 1)) * 4;
            // Adding 2 rounds to nearest: a sum of 7 gives 9 / 4 = 2.
            for (int c = 0; c < 4; ++c)
                dst[x * 4 + c] = static_cast<uint8_t>((row0[a + c] + row0[b + c] + row1[a + c] + row1[b + c] + 2) / 4);
        }
    }
}

} // namespace engine::detail
