/*
 * Builds interface objects from small steps: Rect and Stretch create an object, Sprite and Text
 * put one graphic on it, and the larger pieces such as ShadowText, Button and Logo nest those.
 * Siblings created later are drawn over earlier ones, so the order of creation is the order of
 * layers. Sprites come from the builder's own atlas, or from the registered AtlasManager when it
 * has none. A skinned widget needs its references and its skin in place before OnSkinUI is called.
 */
#include "game/ui/UiBuilder.h"

#include "engine/core/World.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/UI.h"
#include "game/core/Structs.h"
#include "game/audio/SoundManager.h"
#include "game/ui/AtlasManager.h"
#include "game/ui/ContainerFixRatio.h"
#include "game/ui/TextShadow.h"

namespace Pobbin::Game::UI {

using engine::RectTransform;
using engine::Vector2;

RectTransform& UiBuilder::Rect(RectTransform& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax,
                               Vector2 pivot, Vector2 position, Vector2 size) {
    RectTransform& rt = engine::CreateUiObject(world, name, &parent);
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetPivot(pivot);
    rt.SetAnchoredPosition(position);
    // The size is added to the span between the anchors: with equal anchors it is the real size,
    // with stretched ones a margin, so 0 means exactly the span.
    rt.SetSizeDelta(size);
    return rt;
}

RectTransform& UiBuilder::At(RectTransform& parent, const char* name, Vector2 anchor, Vector2 position,
                             Vector2 size) {
    return Rect(parent, name, anchor, anchor, {0.5f, 0.5f}, position, size);
}

RectTransform& UiBuilder::Stretch(RectTransform& parent, const char* name) {
    RectTransform& rt = engine::CreateUiObject(world, name, &parent);
    // Callers inset the result with SetOffsetMin (left, bottom) and SetOffsetMax (right, top),
    // where negative maximums move inwards.
    rt.StretchToParent();
    return rt;
}

RectTransform& UiBuilder::SafeArea(RectTransform& parent) {
    RectTransform& rt = Stretch(parent, "SafeArea");
    // Asleep while set up, so both record the authored edges and shift with their flags set.
    rt.gameObject().SetActive(false);
    auto& top = rt.gameObject().AddComponent<ContainerFixRatio>();
    top.changeTop = true;
    top.anchorType = ContainerFixRatio::AnchorType::Top;
    auto& bottom = rt.gameObject().AddComponent<ContainerFixRatio>();
    bottom.changeBottom = true;
    bottom.anchorType = ContainerFixRatio::AnchorType::Bottom;
    rt.gameObject().SetActive(true);
    return rt;
}

engine::Image& UiBuilder::Sprite(RectTransform& rt, const char* sprite, engine::Color color) {
    auto& image = rt.gameObject().AddComponent<engine::Image>();
    if (sprite) {
        if (atlas)
            image.SetSprite(atlas->GetSprite(sprite));
        else if (const AtlasManager* manager = AtlasManager::instance)
            image.SetSprite(manager->GetSprite(Structs::AtlasType::UI, sprite));
        // The border is looked up by sprite name, apart from the atlas, so slicing is set even
        // when neither atlas source was there to give a sprite.
        const engine::UiBorder border = engine::UiSprites::SliceBorder(sprite);
        if (border.left > 0 || border.top > 0) {
            image.SetType(engine::Image::Type::Sliced);
            image.SetSliceBorder(border);
        }
    }
    image.SetColor(color);
    // Decoration must not swallow presses meant for what lies under it; Button turns this back on
    // for its face.
    image.SetRaycastTarget(false);
    return image;
}

engine::Text& UiBuilder::Text(RectTransform& rt, int size, engine::TextAnchor alignment, engine::Color color) {
    auto& text = rt.gameObject().AddComponent<engine::Text>();
    text.SetFontSize(size);
    text.SetAlignment(alignment);
    text.SetColor(color);
    text.SetWrap(false);
    text.SetOutline(kTextOutlineColor, TextOutlineWidth(size));
    return text;
}

engine::Text& UiBuilder::ShadowText(RectTransform& rt, int size, engine::TextAnchor alignment, engine::Color color,
                                    engine::Text** shadowOut) {
    // The shadow is a sibling drawn first: a child would be drawn over its parent.
    RectTransform& shadow = Stretch(rt, "Shadow");
    // The drop grows with the font: size 50 gives 50 * 0.06 + 2 = 5 units. Using the same offset
    // for both corners moves the copy without resizing it.
    const float drop = static_cast<float>(size) * 0.06f + 2.0f;
    shadow.SetOffsetMin({drop, -drop});
    shadow.SetOffsetMax({drop, -drop});
    // The shadow's alpha follows the label's, so a label at 0.5 gets a shadow at 0.275.
    engine::Text& back = Text(shadow, size, alignment, {0.05f, 0.08f, 0.2f, 0.55f * color.a});
    back.SetOutline(kTextOutlineColor, 0); // a soft shadow, not a second rim
    RectTransform& face = Stretch(rt, "Face");
    engine::Text& front = Text(face, size, alignment, color);
    // TextShadow carries over only text and visibility, at its next LateUpdate. Wrapping, colour
    // or size changed later on the front label must be set on the copy too, through shadowOut.
    back.gameObject().AddComponent<TextShadow>().source = &front;
    if (shadowOut) *shadowOut = &back;
    return front;
}

UITools::FlexibleUIButton& UiBuilder::Button(RectTransform& rt, engine::Color color, const char* caption,
                                             int fontSize, std::function<void()> onClick) {
    // buttonTypes stays None here, so OnSkinUI returns at once and the given colour and sprite
    // stand.
    engine::Image& face = Sprite(rt, "Button", color);
    face.SetRaycastTarget(true);
    auto& button = rt.gameObject().AddComponent<UITools::FlexibleUIButton>();
    button.image = &face;
    WireButton(button, std::move(onClick));
    if (caption && *caption) {
        RectTransform& label = Stretch(rt, "Label");
        label.SetOffsetMin({0, 6}); // centred on the face, above the slab's lip
        ShadowText(label, fontSize, engine::TextAnchor::MiddleCenter).SetText(caption);
    }
    return button;
}

void UiBuilder::WireButton(UITools::FlexibleUIButton& button, std::function<void()> onClick) {
    // Call this once per button: each call adds another CanvasGroup and another tap listener.
    button.canvasGroup = &button.gameObject().AddComponent<engine::CanvasGroup>();
    if (atlas) button.spriteAtlas = atlas;
    // The tap is heard before the action runs, so a tap that changes panels still sounds.
    button.OnClickEvent().AddListener([ref = engine::Ref<UITools::FlexibleUIButton>(&button)] {
        // The sound settings are read at the click, so changes made after wiring still count, and
        // the Ref gives null once the button is gone.
        if (const UITools::FlexibleUIButton* b = ref.Get(); b && b->hasSound) SoundManager::PlayTap(b->soundTapType);
    });
    if (onClick) button.OnClickEvent().AddListener(std::move(onClick));
}

engine::Text& UiBuilder::SkinnedText(RectTransform& rt, FlexibleUIData::TEXT_TYPES type, std::string_view text,
                                     engine::TextAnchor alignment) {
    // Size 48 and white are only the starting look; the skin is set before OnSkinUI because that
    // call reads it.
    engine::Text& label = Text(rt, 48, alignment);
    label.SetText(text);
    auto& widget = rt.gameObject().AddComponent<UITools::FlexibleUIText>();
    widget.textTypes = type;
    widget.changeMaxSize = true;
    widget.SetSkin(skin);
    widget.OnSkinUI();
    return label;
}

void UiBuilder::CompleteSkinnedButton(UITools::FlexibleUIButton& button, std::string_view label,
                                      std::function<void()> onClick, const char* icon) {
    engine::GameObject& go = button.gameObject();
    auto& background = go.AddComponent<engine::Image>();
    background.SetRaycastTarget(true);
    // The widget was added before this image, so the reference is set by hand; without it OnSkinUI
    // would have no background to style.
    button.image = &background;
    // Without an atlas from either source, OnSkinUI skips the sprite but still sets the drawing
    // mode and colour.
    if (!atlas && AtlasManager::instance) button.spriteAtlas = AtlasManager::instance->uiAtlas;
    WireButton(button, std::move(onClick));
    if (icon) {
        RectTransform& picture = Stretch(*go.GetComponent<RectTransform>(), "Icon");
        // Margins of 26 below and 18 above raise the icon's centre by 4 units, as the label's 14
        // and 6 do, to sit on the face.
        picture.SetOffsetMin({22, 26});
        picture.SetOffsetMax({-22, -18});
        Sprite(picture, icon, engine::Color::white());
    }
    RectTransform& face = Stretch(*go.GetComponent<RectTransform>(), "Label");
    face.SetOffsetMin({24, 14}); // inside the rounded face, above its darker lip
    face.SetOffsetMax({-24, -6});
    SkinnedText(face, FlexibleUIData::TEXT_TYPES::Button, label);
    // Set before OnSkinUI, which shows or hides the label according to the button style.
    button.buttonText = face.gameObject().GetComponent<UITools::FlexibleUIText>();
    button.SetSkin(skin);
    button.OnSkinUI();
}

engine::Image& UiBuilder::Logo(RectTransform& parent, Vector2 anchor, Vector2 position) {
    RectTransform& badge = At(parent, "Logo", anchor, position, {800, 300});
    engine::Image& image = Sprite(badge, "Button", {1.0f, 0.52f, 0.36f, 1});
    RectTransform& name = Stretch(badge, "Name");
    name.SetOffsetMin({0, 14});
    ShadowText(name, 190, engine::TextAnchor::MiddleCenter).SetText("Kwimbo");
    // The creature: a round body with two big eyes looking at the name.
    RectTransform& body = At(badge, "Creature", {1, 1}, {-40, 10}, {170, 170});
    Sprite(body, "Circle", {1.0f, 0.84f, 0.22f, 1});
    for (float x : {-32.0f, 30.0f}) {
        RectTransform& eye = At(body, "Eye", {0.5f, 0.5f}, {x, 18}, {58, 58});
        Sprite(eye, "Circle", engine::Color::white());
        // The pupil is moved about 12 units towards the name; with its radius of 14 it reaches 26,
        // inside the eye's radius of 29.
        RectTransform& pupil = At(eye, "Pupil", {0.5f, 0.5f}, {-9, -8}, {28, 28});
        Sprite(pupil, "Circle", {0.1f, 0.1f, 0.2f, 1});
    }
    RectTransform& mouth = At(body, "Mouth", {0.5f, 0.5f}, {0, -42}, {44, 22});
    Sprite(mouth, "Panel", {0.55f, 0.15f, 0.2f, 1});
    return image;
}

void UiBuilder::Gradient(RectTransform& parent, engine::Color bottom, engine::Color top, int bands) {
    for (int i = 0; i < bands; ++i) {
        const float t0 = static_cast<float>(i) / static_cast<float>(bands);
        const float t1 = static_cast<float>(i + 1) / static_cast<float>(bands);
        // Each band is one unit taller than its share, so neighbours overlap and no seam shows
        // between them.
        RectTransform& band = Rect(parent, "Band", {0, t0}, {1, t1}, {0.5f, 0.5f}, {0, 0}, {0, 1});
        // Colour is taken at the band's middle: 4 bands use 0.125, 0.375, 0.625 and 0.875, so the
        // outer bands come near the end colours without reaching them.
        const float t = (t0 + t1) * 0.5f;
        Sprite(band, nullptr,
               {bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t,
                bottom.b + (top.b - bottom.b) * t, 1});
    }
}

// Panel calls this before adding the panel component, so that one can find all three on its
// object.
void UiBuilder::AddPanelParts(RectTransform& rt) {
    rt.gameObject().AddComponent<engine::Canvas>();
    rt.gameObject().AddComponent<engine::CanvasGroup>();
    rt.gameObject().AddComponent<engine::GraphicRaycaster>();
}

} // namespace Pobbin::Game::UI
