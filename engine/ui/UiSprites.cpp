/*
 * Turns shape formulas into white pictures whose alpha carries the shape, then packs them into a
 * single atlas. CreateAtlas walks the name table and asks Draw for each picture; Draw picks a
 * shape by name and, except for the plain "White" block, passes Rasterise a function that tells
 * how opaque a point is. The In... helpers answer whether a point lies in a basic form, and the
 * shapes combine them. Coordinates are pixels with y growing upward. Nothing is cached, so each
 * call draws anew.
 */
#include "engine/ui/UiSprites.h"

#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace engine {

namespace {

// A name added here needs a branch in Draw too, otherwise a null picture is handed to the atlas
// packer.
constexpr std::array<std::string_view, 12> kNames{"White", "Panel", "Button", "Circle", "Arrow", "Hand",
                                                  "Star",  "StarMain", "Gear", "Lock", "Eyes", "Pupils"};

/// Where the face sprites put their eyes, in their 64 x 64 square: both layers line up.
constexpr float kEyeY = 36, kEyeDx = 12, kEyeRx = 9, kEyeRy = 11, kPupilR = 5;

bool InEllipse(float dx, float dy, float rx, float ry) {
    return (dx * dx) / (rx * rx) + (dy * dy) / (ry * ry) <= 1.0f;
}

struct P {
    float x, y;
};

// Clamps the point to the rectangle shrunk by r and measures the distance left over, so only the
// corners are rounded. r may not exceed half of either side, or the clamp bounds cross, which
// std::clamp does not allow. The button face, 58 high with r 28, just fits: y is clamped to
// 34..36.
bool InRoundedRect(P p, float x0, float y0, float x1, float y1, float r) {
    if (p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1) return false;
    const float cx = std::clamp(p.x, x0 + r, x1 - r), cy = std::clamp(p.y, y0 + r, y1 - r);
    const float dx = p.x - cx, dy = p.y - cy;
    return dx * dx + dy * dy <= r * r;
}

bool InCapsule(P p, P a, P b, float r) {
    const float abx = b.x - a.x, aby = b.y - a.y;
    const float len2 = abx * abx + aby * aby;
    // Position of the nearest point along the segment, 0 at a and 1 at b. When both ends coincide
    // it stays 0, avoiding a division by zero and leaving a circle.
    float t = len2 > 0 ? ((p.x - a.x) * abx + (p.y - a.y) * aby) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const float dx = p.x - (a.x + abx * t), dy = p.y - (a.y + aby * t);
    return dx * dx + dy * dy <= r * r;
}

// Even-odd rule: each edge crossed to the right of the point flips the answer. The y test comes
// first because it drops horizontal edges, whose division would be by zero.
bool InPolygon(P p, const P* v, int n) {
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++)
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    return inside;
}

// Coverage by 4 x 4 samples a pixel gives smooth edges without a distance function per shape.
std::shared_ptr<Texture2D> Rasterise(int w, int h, const std::function<float(P)>& shade) {
    auto tex = std::make_shared<Texture2D>(w, h, Color(1, 1, 1, 0));
    constexpr int kSamples = 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on both axes; if 8 of the
            // 16 fall inside, alpha is 0.5.
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    sum += shade({x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples});
            const float a = sum / (kSamples * kSamples);
            tex->SetPixel(x, y, Color(1, 1, 1, a));
        }
    return tex;
}

std::shared_ptr<Texture2D> Star(int size) {
    const float c = size * 0.5f, outer = size * 0.48f, inner = outer * 0.42f;
    P v[10];
    // Corners go counter-clockwise from the top in steps of 36 degrees, alternating tip and notch.
    // A star reaches further above its centre than below, so it is lowered by 3%: at size 64 it
    // spans about y 5.2 to 60.8.
    for (int i = 0; i < 10; ++i) {
        const float a = 3.14159265f * 0.5f + i * 3.14159265f / 5.0f;
        const float r = i % 2 == 0 ? outer : inner;
        v[i] = {c + r * std::cos(a), c + r * std::sin(a) - size * 0.03f};
    }
    return Rasterise(size, size, [v](P p) { return InPolygon(p, v, 10) ? 1.0f : 0.0f; });
}

} // namespace

std::span<const std::string_view> UiSprites::Names() {
    return kNames;
}

// Each border is at least the outer corner radius used in Draw (24 for 20, 30 for 28), which keeps
// the rounded corners out of the stretched middle. Change both together.
UiBorder UiSprites::SliceBorder(std::string_view name) {
    if (name == "Panel") return {24, 24, 24, 24};
    if (name == "Button") return {30, 30, 30, 30};
    return {};
}

std::shared_ptr<Texture2D> UiSprites::Draw(std::string_view name) {
    if (name == "White") return std::make_shared<Texture2D>(8, 8, Color::white());
    if (name == "Panel")
        return Rasterise(64, 64, [](P p) { return InRoundedRect(p, 0, 0, 64, 64, 20) ? 1.0f : 0.0f; });
    if (name == "Button")
        // A lighter face over a slightly darker lip along the bottom: reads as pressable.
        return Rasterise(64, 64, [](P p) {
            if (!InRoundedRect(p, 0, 0, 64, 64, 28)) return 0.0f;
            return InRoundedRect(p, 0, 6, 64, 64, 28) ? 1.0f : 0.8f;
        });
    if (name == "Circle")
        return Rasterise(64, 64, [](P p) {
            const float dx = p.x - 32, dy = p.y - 32;
            return dx * dx + dy * dy <= 31.5f * 31.5f ? 1.0f : 0.0f;
        });
    if (name == "Arrow")
        return Rasterise(64, 64, [](P p) {
            static const P head[3] = {{32, 62}, {4, 30}, {60, 30}};
            // The shaft runs up to y 32, past the head's base at 30, so no seam shows between
            // them.
            return InPolygon(p, head, 3) || (p.x >= 22 && p.x <= 42 && p.y >= 2 && p.y <= 32) ? 1.0f : 0.0f;
        });
    if (name == "Hand")
        // A hand pointing up: the index finger, three folded fingers on the palm, the thumb.
        return Rasterise(64, 96, [](P p) {
            if (InCapsule(p, {26, 58}, {26, 88}, 7)) return 1.0f;
            if (InRoundedRect(p, 14, 4, 54, 56, 12)) return 1.0f;
            for (float x : {36.0f, 44.0f, 51.0f})
                if (InCapsule(p, {x, 44}, {x, 56}, 6)) return 1.0f;
            if (InCapsule(p, {14, 30}, {5, 46}, 6)) return 1.0f;
            return 0.0f;
        });
    if (name == "Star" || name == "StarMain") return Star(64);
    if (name == "Gear")
        // Eight square teeth round a ring with a hole.
        return Rasterise(64, 64, [](P p) {
            const float dx = p.x - 32, dy = p.y - 32, r = std::sqrt(dx * dx + dy * dy);
            if (r < 10) return 0.0f;
            if (r <= 22) return 1.0f;
            if (r > 30) return 0.0f;
            // Rescales the angle so that one tooth pitch is 1 and teeth centre on whole numbers.
            // Each tooth covers 0.44 of its 45 degree pitch, and the jump from 4 to -4 falls
            // within one tooth, so it leaves no break.
            const float a = std::atan2(dy, dx) * 8.0f / (2 * 3.14159265f);
            return std::abs(a - std::round(a)) < 0.22f ? 1.0f : 0.0f;
        });
    if (name == "Lock")
        // A padlock: a body with a keyhole under a shackle.
        return Rasterise(64, 64, [](P p) {
            if (InRoundedRect(p, 10, 4, 54, 36, 6))
                return InCapsule(p, {32, 14}, {32, 24}, 4) ? 0.0f : 1.0f;
            const float dx = p.x - 32, dy = p.y - 38, r = std::sqrt(dx * dx + dy * dy);
            // Upper half of a ring, continued 4 pixels below its centre to y 34. The body's top is
            // at 36, so the legs run into it without a gap.
            return dy >= 0 && r >= 11 && r <= 18 ? 1.0f : (dy < 0 && dy > -4 && r >= 11 && r <= 18 ? 1.0f : 0.0f);
        });
    if (name == "Eyes")
        return Rasterise(64, 64, [](P p) {
            return InEllipse(p.x - (32 - kEyeDx), p.y - kEyeY, kEyeRx, kEyeRy) ||
                           InEllipse(p.x - (32 + kEyeDx), p.y - kEyeY, kEyeRx, kEyeRy)
                       ? 1.0f
                       : 0.0f;
        });
    if (name == "Pupils")
        // The pupils look a little up and ahead, and a grin sits under them.
        return Rasterise(64, 64, [](P p) {
            // Adding 2 after the mirrored offset moves both pupils the same way, to x 22 and 46
            // against eye centres at 20 and 44.
            for (float side : {-1.0f, 1.0f})
                if (InEllipse(p.x - (32 + side * kEyeDx + 2), p.y - (kEyeY - 1), kPupilR, kPupilR + 1)) return 1.0f;
            const float dx = p.x - 32, dy = p.y - 24, r = std::sqrt(dx * dx + dy * dy);
            // Keeping just the part of the ring more than 2 below its centre leaves an arc with
            // raised ends.
            return dy < -2 && r >= 8 && r <= 11.5f ? 1.0f : 0.0f;
        });
    return nullptr;
}

std::shared_ptr<SpriteAtlas> UiSprites::CreateAtlas() {
    std::vector<AtlasImage> images;
    images.reserve(kNames.size());
    for (std::string_view n : kNames)
        images.push_back({std::string(n), Draw(n), {0.5f, 0.5f}});
    auto atlas = SpriteAtlas::Pack("UI", images, 1024, 2);
    return atlas;
}

} // namespace engine
