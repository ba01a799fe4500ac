#include "engine/render/MarkerPictures.h"

#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace engine::MarkerPictures {

namespace {

// Dark enough to read over the palest ground, blue-grey so it is no flat black.
constexpr Color kRim{0.12f, 0.1f, 0.22f, 1.0f};

/// Signed distance inside a convex polygon given clockwise or anticlockwise: positive inside.
template <int N>
float InsideConvex(float x, float y, const float (&v)[N][2]) {
    float d = 1e9f;
    float area = 0;
    for (int i = 0; i < N; ++i) {
        const int j = (i + 1) % N;
        area += v[i][0] * v[j][1] - v[j][0] * v[i][1];
    }
    const float side = area > 0 ? 1.0f : -1.0f;
    for (int i = 0; i < N; ++i) {
        const int j = (i + 1) % N;
        const float ex = v[j][0] - v[i][0], ey = v[j][1] - v[i][1];
        const float len = std::sqrt(ex * ex + ey * ey);
        // Left of an anticlockwise edge is inside.
        d = std::min(d, side * (ex * (y - v[i][1]) - ey * (x - v[i][0])) / len);
    }
    return d;
}

/// Fills the texture from a signed distance (pixels, positive inside): white deeper than `rim`,
/// the rim colour nearer the edge, coverage by 4 x 4 samples a pixel.
template <class Distance>
std::shared_ptr<Texture2D> Draw(int w, int h, float rim, Distance distance) {
    auto tex = std::make_shared<Texture2D>(w, h, Color(1, 1, 1, 0));
    constexpr int kSamples = 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int covered = 0, white = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float d = distance(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples);
                    if (d <= 0) continue;
                    ++covered;
                    if (d > rim) ++white;
                }
            if (!covered) continue;
            const float t = static_cast<float>(white) / static_cast<float>(covered);
            Color c = Color::Lerp(kRim, Color::white(), t);
            c.a = static_cast<float>(covered) / (kSamples * kSamples);
            tex->SetPixel(x, y, c);
        }
    return tex;
}

} // namespace

const std::shared_ptr<Texture2D>& Arrow() {
    static const std::shared_ptr<Texture2D> picture = [] {
        // A head as wide as the picture over a shaft half as wide, with a rounded tail.
        static const float head[3][2] = {{32, 127}, {1, 70}, {63, 70}};
        static const float shaft[4][2] = {{17, 12}, {47, 12}, {47, 74}, {17, 74}};
        auto tex = Draw(64, 128, 5.5f, [](float x, float y) {
            const float tail = 15.0f - std::hypot(x - 32.0f, y - 16.0f);
            return std::max({InsideConvex(x, y, head), InsideConvex(x, y, shaft), tail});
        });
        tex->name = "MarkerArrow";
        return tex;
    }();
    return picture;
}

const std::shared_ptr<Texture2D>& Dot() {
    static const std::shared_ptr<Texture2D> picture = [] {
        auto tex = Draw(32, 32, 4.5f, [](float x, float y) { return 15.5f - std::hypot(x - 16.0f, y - 16.0f); });
        tex->name = "MarkerDot";
        return tex;
    }();
    return picture;
}

} // namespace engine::MarkerPictures
