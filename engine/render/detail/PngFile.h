#pragma once
// Internal: writes frames as PNG files quickly. A screenshot of a phone frame is 8 MB of pixels;
// one fixed row filter and zlib's fastest level keep writing it to tens of milliseconds, where
// trying every filter on every row with a small deflater took a few hundred.
#include <cstdint>
#include <string>

namespace engine::detail {

/// Writes `width` x `height` RGBA8 pixels (rows top to bottom, `rgba` holding width*height*4
/// bytes) to `path` as an 8-bit RGBA PNG. Returns an empty string on success, else the reason.
std::string WritePngFile(const std::string& path, int width, int height, const uint8_t* rgba);

} // namespace engine::detail
