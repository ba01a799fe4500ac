#pragma once
// A PNG the binary wrote, read back as RGBA rows from the top for pixel checks.
#include <stb/stb_image.h>

#include <string>
#include <vector>

namespace testsupport {

struct Picture {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    const unsigned char* At(int x, int yFromTop) const {
        return &rgba[(static_cast<size_t>(yFromTop) * w + x) * 4];
    }
};

/// The image at `path`; empty (0 x 0) when it cannot be read.
inline Picture ReadPicture(const std::string& path) {
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &channels, 4);
    if (data) {
        p.rgba.assign(data, data + static_cast<size_t>(p.w) * p.h * 4);
        stbi_image_free(data);
    }
    return p;
}

} // namespace testsupport
