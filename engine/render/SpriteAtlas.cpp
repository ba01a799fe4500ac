/*
 * Creates sprites and gathers them into atlases that are looked up by name. Pack rejects missing
 * images, sorts indices by height and gives each image a place on horizontal shelves. The atlas
 * texture is allocated after that, so a failed pack returns null before any atlas exists. Each
 * image's pixels are then copied to its place, and Create makes a sprite that shares ownership of
 * the atlas texture. Add stores it, replacing a sprite of the same name.
 */
#include "engine/render/SpriteAtlas.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, std::string name) {
    auto s = std::make_shared<Sprite>();
    // Has to run before `texture` is moved away below. Both sides must be zero or less; a rect
    // with just one such side is kept as given.
    if (texture && rect.width <= 0 && rect.height <= 0)
        rect = Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    s->name = std::move(name);
    return s;
}

void SpriteAtlas::Add(std::shared_ptr<Sprite> sprite) {
    if (!sprite) return;
    for (auto& s : _sprites)
        if (s->name == sprite->name) {
            // Replacing in place keeps the sprite count and position; other holders of the old
            // sprite keep it alive.
            s = std::move(sprite);
            return;
        }
    _sprites.push_back(std::move(sprite));
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view spriteName) const {
    for (auto& s : _sprites)
        if (s->name == spriteName) return s;
    return nullptr;
}

// Shelf packing, tallest first: simple, and tight enough for icon sets.
std::shared_ptr<SpriteAtlas> SpriteAtlas::Pack(std::string atlasName, std::span<const AtlasImage> images,
                                               int maxSize, int padding) {
    std::vector<size_t> order(images.size());
    std::iota(order.begin(), order.end(), 0);
    for (const AtlasImage& im : images)
        if (!im.image) {
            Log::Error("SpriteAtlas \"" + atlasName + "\": image \"" + im.name + "\" is missing");
            return nullptr;
        }
    // The comparator dereferences the images, so the null check above must come first.
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return images[a].image->height() > images[b].image->height(); });
    struct Place {
        int x, y;
    };
    std::vector<Place> places(images.size());
    int x = padding, y = padding, shelf = 0, width = 0, height = 0;
    for (size_t i : order) {
        const Texture2D& t = *images[i].image;
        // With maxSize 64 and padding 2, a 30x20 image lands at (2, 2) and moves x to 34. A 30x10
        // image would then need 34 + 30 + 2 = 66, so it opens a shelf at y = 2 + 20 + 2 = 24.
        if (x + t.width() + padding > maxSize) {
            x = padding;
            y += shelf + padding;
            shelf = 0;
        }
        // The width is tested again after the wrap, because an image can be too wide even for an
        // empty shelf.
        if (x + t.width() + padding > maxSize || y + t.height() + padding > maxSize) {
            Log::Error("SpriteAtlas \"" + atlasName + "\": the images do not fit in " +
                       std::to_string(maxSize) + " x " + std::to_string(maxSize) + " pixels");
            return nullptr;
        }
        places[i] = {x, y};
        x += t.width() + padding;
        shelf = std::max(shelf, t.height());
        width = std::max(width, x);
        height = std::max(height, y + shelf + padding);
    }
    auto atlas = std::make_shared<SpriteAtlas>(atlasName);
    // An empty image list still gives a valid 1x1 clear texture.
    atlas->_texture = std::make_shared<Texture2D>(std::max(width, 1), std::max(height, 1), Color::clear());
    atlas->_texture->name = atlasName;
    for (size_t i = 0; i < images.size(); ++i) {
        const Texture2D& t = *images[i].image;
        for (int row = 0; row < t.height(); ++row)
            std::memcpy(&atlas->_texture
                             ->pixels()[((places[i].y + row) * atlas->_texture->width() + places[i].x) * 4],
                        &t.pixels()[static_cast<size_t>(row) * t.width() * 4],
                        static_cast<size_t>(t.width()) * 4);
        // When two images share a name, both take up space but the later one's sprite replaces the
        // earlier.
        atlas->Add(Sprite::Create(atlas->_texture,
                                  Rect(static_cast<float>(places[i].x), static_cast<float>(places[i].y),
                                       static_cast<float>(t.width()), static_cast<float>(t.height())),
                                  images[i].pivot, 100.0f, images[i].name));
    }
    return atlas;
}

} // namespace engine
