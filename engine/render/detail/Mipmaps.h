#pragma once
// Internal: the smaller levels of a texture, made on the CPU. A software GL driver makes them
// by drawing, which costs it a shader build and tens of milliseconds a texture (most of the
// first frame's time); averaging 2x2 blocks here takes a millisecond or two.
#include <cstdint>
#include <vector>

namespace engine::detail {

/// The next level of `width` x `height` RGBA8 pixels: each pixel the rounded mean of a 2x2
/// block (of the last row or column again where a side is odd); sides halve, never below 1.
/// Writes `out` (resized, so a reused vector stops allocating) and its size.
void HalveRgba8(const uint8_t* pixels, int width, int height, std::vector<uint8_t>& out, int& outWidth,
                int& outHeight);

} // namespace engine::detail
