#pragma once
/// The UI's own sprites, drawn at start-up into one atlas as RGBA8 pixels (white shapes with
/// smooth edges, to be tinted by the image colour): "White", "Panel" and "Button" (rounded
/// rectangles for sliced images), "Circle", "Arrow" (pointing up), "Hand" (a pointing hand),
/// "Star" and "StarMain" (five-pointed stars), "Gear" (a settings cog), "Lock" (a padlock),
/// "Eyes" and "Pupils" (the two layers of a round face, drawn over a "Circle" of the same
/// size: eye whites, then pupils and a grin). Nothing is read from disk; the renderer uploads
/// the atlas texture on first use.
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Image.h"

#include <memory>
#include <span>
#include <string_view>

namespace engine {

class Texture2D;

class UiSprites {
public:
    UiSprites() = delete;

    /// A new atlas named "UI" holding every sprite; the caller shares it.
    static std::shared_ptr<SpriteAtlas> CreateAtlas();
    /// The names of the sprites in the atlas.
    static std::span<const std::string_view> Names();
    /// The border to give a Sliced image of the sprite (zero for the icons).
    static UiBorder SliceBorder(std::string_view name);
    /// Draws one sprite's picture; null for an unknown name.
    static std::shared_ptr<Texture2D> Draw(std::string_view name);
};

} // namespace engine
