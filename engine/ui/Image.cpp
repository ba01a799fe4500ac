/*
 * Turns an image's settings into textured quads in a canvas draw list. Each setter drops a call
 * that changes nothing and otherwise marks the canvas dirty. Populate works in screen pixels: it
 * fades the colour, finds the sprite's part of the texture, may shrink the rect to the sprite's
 * aspect, then adds up to nine quads for a sliced image or at most one for the other types.
 */
#include "engine/ui/Image.h"

#include "engine/render/Sprite.h"
#include "engine/ui/UiDrawList.h"

#include <algorithm>

namespace engine {

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (_sprite == sprite) return;
    _sprite = std::move(sprite);
    SetDirty();
}
void Image::SetType(Type type) {
    if (_type == type) return;
    _type = type;
    SetDirty();
}
void Image::SetSliceBorder(UiBorder border) {
    if (_border == border) return;
    _border = border;
    SetDirty();
}
void Image::SetFillMethod(FillMethod method) {
    if (_fillMethod == method) return;
    _fillMethod = method;
    SetDirty();
}
void Image::SetFillOrigin(int origin) {
    // Folds any non-zero origin to 1 before comparing, so a change from 1 to 5 is no change.
    origin = origin != 0 ? 1 : 0;
    if (_fillOrigin == origin) return;
    _fillOrigin = origin;
    SetDirty();
}
void Image::SetFillAmount(float amount) {
    // Clamped before the comparison, so setting 1.5 on a full image causes no rebuild.
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (_fillAmount == amount) return;
    _fillAmount = amount;
    SetDirty();
}
void Image::SetPreserveAspect(bool preserve) {
    if (_preserveAspect == preserve) return;
    _preserveAspect = preserve;
    SetDirty();
}

void Image::Populate(UiDrawList& list, const GraphicContext& ctx) {
    Color c = _color;
    c.a *= ctx.alpha;
    // Besides skipping invisible images, this keeps the aspect test below from dividing by a zero
    // height.
    if (c.a <= 0 || ctx.rect.width <= 0 || ctx.rect.height <= 0) return;

    const Texture2D* texture = _sprite ? _sprite->texture.get() : nullptr;
    Rect uv(0, 0, 1, 1);
    Vector2 spriteSize{0, 0};
    if (texture && texture->width() > 0 && texture->height() > 0) {
        const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
        // Texture pixels to fractions: a sprite 64 wide at x = 128 in a 256 wide texture gets u =
        // 0.5 and width 0.25.
        uv = Rect(_sprite->rect.x / tw, _sprite->rect.y / th, _sprite->rect.width / tw,
                  _sprite->rect.height / th);
        spriteSize = {_sprite->rect.width, _sprite->rect.height};
    }

    Rect r = ctx.rect;
    // The largest centred rect with the sprite's aspect: a square sprite in a 200 by 100 rect
    // becomes 100 wide and moves right by 50.
    if (_preserveAspect && _type != Type::Sliced && spriteSize.x > 0 && spriteSize.y > 0) {
        const float aspect = spriteSize.x / spriteSize.y;
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r = Rect(r.x + (r.width - w) * 0.5f, r.y, w, r.height);
        } else {
            const float h = r.width / aspect;
            r = Rect(r.x, r.y + (r.height - h) * 0.5f, r.width, h);
        }
    }

    // Without a usable sprite size a sliced image falls through to the single quad at the end.
    if (_type == Type::Sliced && spriteSize.x > 0 && spriteSize.y > 0) {
        // Nine quads: border widths in pixels come from sprite pixels times the canvas and element scale,
        // shrunk in proportion when the rect is smaller than the two borders together.
        const float px = ctx.canvasScale * ctx.elementScale;
        float l = _border.left * px, rr = _border.right * px;
        float b = _border.bottom * px, t = _border.top * px;
        // Borders of 30 and 30 in a rect 40 wide give k = 2/3, so both become 20 and the middle
        // column vanishes.
        if (l + rr > r.width && l + rr > 0) {
            const float k = r.width / (l + rr);
            l *= k;
            rr *= k;
        }
        if (b + t > r.height && b + t > 0) {
            const float k = r.height / (b + t);
            b *= k;
            t *= k;
        }
        const float xs[4] = {r.x, r.x + l, r.xMax() - rr, r.xMax()};
        const float ys[4] = {r.y, r.y + b, r.yMax() - t, r.yMax()};
        // The texture cuts use the unscaled borders, so a shrunken corner still shows the whole
        // corner of the sprite.
        const float us[4] = {uv.x, uv.x + _border.left / spriteSize.x * uv.width,
                             uv.xMax() - _border.right / spriteSize.x * uv.width, uv.xMax()};
        const float vs[4] = {uv.y, uv.y + _border.bottom / spriteSize.y * uv.height,
                             uv.yMax() - _border.top / spriteSize.y * uv.height, uv.yMax()};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                const float w = xs[i + 1] - xs[i], h = ys[j + 1] - ys[j];
                // A zero border, or borders that fill the rect, leave empty cells.
                if (w <= 0 || h <= 0) continue;
                list.quads.push_back({Rect(xs[i], ys[j], w, h),
                                      Rect(us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]), c, texture});
            }
        return;
    }

    if (_type == Type::Filled) {
        if (_fillAmount <= 0) return;
        const float f = _fillAmount;
        if (_fillMethod == FillMethod::Horizontal) {
            // Rect and uv are cut by the same fraction, so the sprite is cropped, not squeezed. At
            // 0.25 a rect 200 wide keeps 50 pixels, starting at x for origin 0 and at x + 150 for
            // origin 1.
            const float w = r.width * f, uw = uv.width * f;
            if (_fillOrigin == 0) {
                r = Rect(r.x, r.y, w, r.height);
                uv = Rect(uv.x, uv.y, uw, uv.height);
            } else {
                r = Rect(r.xMax() - w, r.y, w, r.height);
                uv = Rect(uv.xMax() - uw, uv.y, uw, uv.height);
            }
        } else {
            const float h = r.height * f, vh = uv.height * f;
            if (_fillOrigin == 0) {
                r = Rect(r.x, r.y, r.width, h);
                uv = Rect(uv.x, uv.y, uv.width, vh);
            } else {
                r = Rect(r.x, r.yMax() - h, r.width, h);
                uv = Rect(uv.x, uv.yMax() - vh, uv.width, vh);
            }
        }
    }
    // With a null texture this is the plain colour quad.
    list.quads.push_back({r, uv, c, texture});
}

} // namespace engine
