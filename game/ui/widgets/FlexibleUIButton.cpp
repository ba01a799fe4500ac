/*
 * Styles a button from its skin and turns pointer events into a squash and a click. The builder
 * sets type, mode, references, atlas and skin, then calls OnSkinUI, which changes only what it
 * finds data for. Presses and releases share one tween handle, so at most one squash runs at a
 * time.
 */
#include "game/ui/widgets/FlexibleUIButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSprites.h"
#include "game/ui/widgets/FlexibleUIText.h"

namespace UITools {

void FlexibleUIButton::Awake() {
    // Fills only references the builder left empty. The base Awake then calls Create, which is
    // empty here, so no skin is loaded.
    if (!image) image = gameObject().GetComponent<engine::Image>();
    if (!canvasGroup) canvasGroup = gameObject().GetComponent<engine::CanvasGroup>();
    FlexibleUI::Awake();
}

void FlexibleUIButton::OnDestroy() {
    // The tween writes to this object's transform, so it must not outlive it.
    twButton.Kill();
}

void FlexibleUIButton::OnSkinUI() {
    if (buttonTypes == FlexibleUIData::BUTTON_TYPES::None) return;
    engine::Image* background = image.Get();
    if (background) background->SetEnabled(true);
    if (!skinData) return;
    const FlexibleUIData::FlexibleButtonData* style = nullptr;
    for (const auto& entry : skinData->flexibleUIButtons)
        if (entry.type == buttonTypes) {
            // The first entry of the type wins; later duplicates are ignored.
            style = &entry;
            break;
        }
    if (!style) return;
    if (FlexibleUIText* label = buttonText.Get()) label->gameObject().SetActive(style->hasText);
    const FlexibleUIData::FlexibleButtonProperties* properties = nullptr;
    for (const auto& entry : style->buttonProperties)
        if (entry.buttonMode == buttonMode) {
            properties = &entry;
            break;
        }
    if (!properties || !background) return;
    if (spriteAtlas) {
        background->SetSprite(spriteAtlas->GetSprite(properties->buttonSprite));
        const engine::UiBorder border = engine::UiSprites::SliceBorder(properties->buttonSprite);
        if (border.left > 0 || border.top > 0) background->SetSliceBorder(border);
    }
    // The drawing mode comes from the skin, so a border set above does not by itself make the
    // image sliced.
    background->SetType(static_cast<engine::Image::Type>(properties->imageType));
    const auto& c = properties->spriteColor;
    // Three values give an opaque colour, a fourth sets alpha, and fewer than three keep the
    // present colour.
    if (c.size() >= 3) background->SetColor({c[0], c[1], c[2], c.size() > 3 ? c[3] : 1.0f});
}

void FlexibleUIButton::Squash(engine::Vector3 from, engine::Vector3 to, engine::Ease ease) {
    if (twButton.IsActive()) twButton.Kill();
    // The scale jumps to the start value: a release halfway through the press snaps to `pressed`
    // before springing back.
    transform().SetLocalScale(from);
    twButton = engine::Tween::Scale(transform(), to, duration).SetEase(ease).SetUpdate(true);
}

void FlexibleUIButton::OnPointerDown(const engine::PointerEventData&) {
    if (!interactable || !hasPressTween) return;
    Squash(engine::Vector3::one(), pressed, engine::Ease::OutSine);
}

void FlexibleUIButton::OnPointerUp(const engine::PointerEventData&) {
    if (!interactable || !hasPressTween) return;
    Squash(pressed, engine::Vector3::one(), engine::Ease::InSine);
}

void FlexibleUIButton::OnPointerClick(const engine::PointerEventData&) {
    if (!interactable || !isActiveAndEnabled()) return;
    m_OnClickEvent.Invoke();
}

} // namespace UITools
