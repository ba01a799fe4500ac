#pragma once
/// The game's button: a skinnable widget (sprite, drawing mode and label visibility from the
/// skin's button style of its `buttonTypes` and `buttonMode`) with the press feedback (a short
/// squash on press, springing back on release) and its own interactable flag, which panels use
/// to keep a button dead until its pop-in has finished. A click calls OnClickEvent's listeners.
///
/// Put it on an object with an Image (its background, a raycast target) and a CanvasGroup.
/// The squash runs on real time, so buttons answer while the game clock is stopped.
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UiEvent.h"
#include "game/ui/widgets/FlexibleUI.h"

#include <memory>

namespace engine {
class CanvasGroup;
class Image;
class SpriteAtlas;
} // namespace engine

namespace UITools {

class FlexibleUIText;

class FlexibleUIButton : public FlexibleUI,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler,
                         public engine::IPointerClickHandler {
public:
    FlexibleUIData::BUTTON_TYPES buttonTypes = FlexibleUIData::BUTTON_TYPES::None;
    /// False: presses and clicks are ignored (no squash, no listener).
    bool interactable = true;
    ButtonMode buttonMode = ButtonMode::Default;
    bool hasPressTween = true;
    /// Scale while pressed.
    engine::Vector3 pressed{0.9f, 0.9f, 1.0f};
    /// Seconds of each squash tween.
    float duration = 0.1f;
    /// Tap-sound setting, read by whoever plays the taps; the button itself plays nothing.
    bool hasSound = true;
    SoundTapType soundTapType = SoundTapType::UIForward;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::Image> image;
    engine::Ref<FlexibleUIText> buttonText;
    /// Where the skin's sprite names are looked up; null keeps the image's sprite.
    std::shared_ptr<engine::SpriteAtlas> spriteAtlas;
    /// The running squash, or none.
    engine::Tween twButton;

    engine::UiEvent<>& OnClickEvent() { return m_OnClickEvent; }
    void SetOnClickEvent(engine::UiEvent<> event) { m_OnClickEvent = std::move(event); }

    void OnSkinUI() override;
    /// Keeps the look it was built with.
    void Create() override {}

    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;
    void OnPointerClick(const engine::PointerEventData& eventData) override;

    void Awake() override;
    void OnDestroy() override;

private:
    void Squash(engine::Vector3 from, engine::Vector3 to, engine::Ease ease);
    engine::UiEvent<> m_OnClickEvent;
};

} // namespace UITools
