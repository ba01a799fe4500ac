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

engine::Text& UiBuilder::SkinnedText(RectTransform& rt, FlexibleUIData::TEXT_TYPES type, std::string_view text,
                                     engine::TextAnchor alignment) {
    engine::Text& label = Text(rt, 48, alignment);
    label.SetText(text);
    auto& widget = rt.gameObject().AddComponent<UITools::FlexibleUIText>();
    widget.textTypes = type;
    widget.changeMaxSize = true;
    widget.SetSkin(skin);
    widget.OnSkinUI();
    return label;
}

void UiBuilder::CompleteButton(UITools::FlexibleUIButton& button, std::string_view label,
                               std::function<void()> onClick, const char* icon) {
    engine::GameObject& go = button.gameObject();
    auto& background = go.AddComponent<engine::Image>();
    background.SetRaycastTarget(true);
    button.image = &background;
    button.canvasGroup = &go.AddComponent<engine::CanvasGroup>();
    button.spriteAtlas = atlas;
    if (icon) {
        RectTransform& picture = Stretch(*go.GetComponent<RectTransform>(), "Icon");
        picture.SetOffsetMin({22, 26});
        picture.SetOffsetMax({-22, -18});
        Sprite(picture, icon, engine::Color::white());
    }
    RectTransform& face = Stretch(*go.GetComponent<RectTransform>(), "Label");
    face.SetOffsetMin({24, 14}); // inside the rounded face, above its darker lip
    face.SetOffsetMax({-24, -6});
    SkinnedText(face, FlexibleUIData::TEXT_TYPES::Button, label);
    button.buttonText = face.gameObject().GetComponent<UITools::FlexibleUIText>();
    button.SetSkin(skin);
    button.OnSkinUI();
    if (onClick) button.OnClickEvent().AddListener(std::move(onClick));
}

RectTransform& UiBuilder::PanelObject(RectTransform& parent, const char* name) {
    RectTransform& rt = Stretch(parent, name);
    rt.gameObject().AddComponent<engine::Canvas>();
    rt.gameObject().AddComponent<engine::CanvasGroup>();
    rt.gameObject().AddComponent<engine::GraphicRaycaster>();
    return rt;
}

} // namespace Pobbin::Game::UI
