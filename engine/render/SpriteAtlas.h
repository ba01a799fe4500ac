#pragma once
/// Named sprites packed into one texture, so a screen of images binds one texture.
#include "engine/render/Sprite.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One image to pack: its name becomes the sprite's name.
struct AtlasImage {
    std::string name;
    std::shared_ptr<Texture2D> image;
    Vector2 pivot{0.5f, 0.5f};
};

class SpriteAtlas {
public:
    explicit SpriteAtlas(std::string name = {}) : name(std::move(name)) {}
    std::string name;

    /// Packs `images` into one texture of at most `maxSize` pixels a side, `padding` pixels
    /// apart. Null (with a logged error) if they do not fit.
    static std::shared_ptr<SpriteAtlas> Pack(std::string name, std::span<const AtlasImage> images,
                                             int maxSize = 2048, int padding = 2);

    /// Adds or replaces the sprite of the same name.
    void Add(std::shared_ptr<Sprite> sprite);
    /// The sprite called `name`, or null when the atlas has none.
    std::shared_ptr<Sprite> GetSprite(std::string_view name) const;
    int spriteCount() const { return static_cast<int>(_sprites.size()); }
    /// The packed texture (null for an atlas filled by Add).
    const std::shared_ptr<Texture2D>& texture() const { return _texture; }

private:
    std::shared_ptr<Texture2D> _texture;
    std::vector<std::shared_ptr<Sprite>> _sprites;
};

} // namespace engine
