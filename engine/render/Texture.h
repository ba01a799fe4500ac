#pragma once
/// RGBA8 images on the CPU, uploaded to the GPU by the backend on first use.
#include "engine/math/Color.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture2D {
public:
    /// A `width` x `height` texture filled with `fill`. Rows run bottom to top (GL order).
    Texture2D(int width, int height, Color fill = Color::white());
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    /// Loads a PNG (or any format stb_image reads); null with a logged error on failure.
    static std::shared_ptr<Texture2D> Load(const std::string& path);
    /// A 1x1 white texture shared by untextured draws.
    static const std::shared_ptr<Texture2D>& White();

    std::string name;
    /// Smooth (linear) filtering; false gives crisp pixels.
    bool filterLinear = true;

    int width() const { return _width; }
    int height() const { return _height; }
    /// 4 bytes a pixel, rows bottom to top.
    std::vector<uint8_t>& pixels() { return _pixels; }
    const std::vector<uint8_t>& pixels() const { return _pixels; }
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    /// Call after changing pixels so the GPU copy is refreshed.
    void Apply() { ++_version; }
    uint32_t version() const { return _version; }
    /// Creation order among textures: the draw sort's key (addresses differ between runs).
    uint32_t sortId() const { return _sortId; }

    /// Backend bookkeeping; not for game code.
    struct GpuSlot {
        uint32_t id = 0;
        uint32_t epoch = 0;
        uint32_t version = 0;
    };
    GpuSlot& gpuSlot() const { return _gpu; }

private:
    static uint32_t NextSortId();
    uint32_t _sortId = NextSortId();
    int _width, _height;
    std::vector<uint8_t> _pixels;
    uint32_t _version = 1;
    mutable GpuSlot _gpu;
};

} // namespace engine
