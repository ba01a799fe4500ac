#include "game/ui/UiBuilder.h"

#include "engine/core/World.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/UI.h"

namespace Pobbin::Game::UI {

using engine::RectTransform;

RectTransform& UiBuilder::Rect(RectTransform& parent, const char* name, engine::Vector2 anchorMin,
                               engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 position,
                               engine::Vector2 size) {
    RectTransform& rt = engine::CreateUiObject(world, name, &parent);
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetPivot(pivot);
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
    return rt;
}

RectTransform& UiBuilder::Stretch(RectTransform& parent, const char* name) {
    RectTransform& rt = engine::CreateUiObject(world, name, &parent);
    rt.StretchToParent();
    return rt;
}

engine::Image& UiBuilder::Sprite(RectTransform& rt, const char* sprite, engine::Color color) {
    auto& image = rt.gameObject().AddComponent<engine::Image>();
    if (sprite) {
        image.SetSprite(atlas->GetSprite(sprite));
        const engine::UiBorder border = engine::UiSprites::SliceBorder(sprite);
        if (border.left > 0 || border.top > 0) {
            image.SetType(engine::Image::Type::Sliced);
            image.SetSliceBorder(border);
        }
    }
    image.SetColor(color);
    image.SetRaycastTarget(false);
    return image;
}

engine::Text& UiBuilder::Text(RectTransform& rt, int size, engine::TextAnchor alignment, engine::Color color) {
    auto& text = rt.gameObject().AddComponent<engine::Text>();
    text.SetFontSize(size);
    text.SetAlignment(alignment);
    text.SetColor(color);
    text.SetWrap(false);
    return text;
}

RectTransform& UiBuilder::SafeArea(RectTransform& parent) {
    RectTransform& rt = Stretch(parent, "SafeArea");
    rt.gameObject().AddComponent<engine::SafeAreaFitter>();
    return rt;
}

RectTransform& UiBuilder::PanelObject(RectTransform& parent, const char* name) {
    RectTransform& rt = Stretch(parent, name);
    rt.gameObject().AddComponent<engine::Canvas>();
    rt.gameObject().AddComponent<engine::CanvasGroup>();
    rt.gameObject().AddComponent<engine::GraphicRaycaster>();
    return rt;
}

} // namespace Pobbin::Game::UI
