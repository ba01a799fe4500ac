#pragma once
/// A rectangle of a texture drawn as a flat quad or a UI image.
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace engine {

struct Sprite {
    std::string name;
    std::shared_ptr<Texture2D> texture;
    Rect rect;                    ///< pixels of the texture, origin bottom-left
    Vector2 pivot{0.5f, 0.5f};    ///< 0..1 of the rect: the point placed at the transform
    float pixelsPerUnit = 100.0f; ///< texture pixels a metre

    /// A sprite of the whole texture (rect = everything) when `rect` is empty.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect = {},
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                          std::string name = {});
    /// Size in metres.
    Vector2 worldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
};

} // namespace engine
