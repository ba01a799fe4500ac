/*
 * Keeps texture pixels in CPU memory, made from a fill colour or a decoded file. Pixel writes here
 * change just that copy; the GL backend compares version numbers when it binds a texture to decide
 * whether to upload. The destructor passes the GPU slot to the shared release hooks, which ignore
 * it if its backend is gone.
 */
#include "engine/render/Texture.h"

#include <atomic>

#include "engine/core/Log.h"
#include "engine/render/detail/GpuRelease.h"

#include <algorithm>
#include <cstring>
#include <stb/stb_image.h>

namespace engine {

uint32_t Texture2D::NextSortId() {
    // Relaxed ordering is enough: the ids must differ, but they synchronise no other data.
    static std::atomic<uint32_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

namespace detail {
GpuReleaseHooks& ReleaseHooks() {
    static GpuReleaseHooks hooks;
    return hooks;
}
} // namespace detail

namespace {
uint8_t ToByte(float v) {
    // Adding 0.5 before the cast rounds to nearest: 0.5 gives 128, not 127.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

// The pixel buffer is sized from the clamped members, so they must stay declared before it.
Texture2D::Texture2D(int width, int height, Color fill)
    : _width(std::max(width, 1)), _height(std::max(height, 1)),
      _pixels(static_cast<size_t>(_width) * _height * 4) {
    const uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < _pixels.size(); i += 4)
        std::memcpy(&_pixels[i], px, 4);
}

Texture2D::~Texture2D() {
    detail::ReleaseTexture(_gpu);
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // stb_image puts the top row first, while rows here run bottom to top. The flag is global to
    // stb_image.
    stbi_set_flip_vertically_on_load(1);
    uint8_t* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        Log::Error("Texture: cannot read \"" + path +
                   "\": " + (stbi_failure_reason() ? stbi_failure_reason() : "?"));
        return nullptr;
    }
    auto t = std::make_shared<Texture2D>(w, h);
    std::memcpy(t->_pixels.data(), data, static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    t->name = path;
    return t;
}

const std::shared_ptr<Texture2D>& Texture2D::White() {
    static const std::shared_ptr<Texture2D> white = std::make_shared<Texture2D>(1, 1, Color::white());
    return white;
}

void Texture2D::SetPixel(int x, int y, Color c) {
    // Writes outside the image are dropped, whereas GetPixel clamps to the nearest edge pixel.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    const uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

} // namespace engine
