#pragma once
/// Small helpers that build the menu scene's user interface from code: rectangles anchored in
/// their parent, sprites from the UI atlas (sliced where the sprite has a border), text labels
/// and panel objects with their canvas, canvas group and raycaster. Every panel factory of the
/// menu scene goes through one builder so panels look alike.
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/TextAnchor.h"
#include "game/ui/widgets/FlexibleUIButton.h"
#include "game/ui/widgets/FlexibleUIText.h"

#include <functional>
#include <memory>
#include <string_view>

namespace engine {
class World;
class RectTransform;
class SpriteAtlas;
class Image;
class Text;
} // namespace engine

namespace Pobbin::Game::UI {

/// The translucent dark of bars and rows.
inline constexpr engine::Color kBarColor{0.05f, 0.07f, 0.12f, 0.55f};
/// The gold of scores and coins.
inline constexpr engine::Color kGoldColor{1.0f, 0.84f, 0.2f, 1.0f};

struct UiBuilder {
    engine::World& world;
    std::shared_ptr<engine::SpriteAtlas> atlas;

    /// A child rect of `parent` with the given anchors, pivot, anchored position and size.
    engine::RectTransform& Rect(engine::RectTransform& parent, const char* name, engine::Vector2 anchorMin,
                                engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 position,
                                engine::Vector2 size);
    /// A child rect covering its parent.
    engine::RectTransform& Stretch(engine::RectTransform& parent, const char* name);
    /// An image of the atlas sprite `sprite` (null: plain colour), not a raycast target.
    engine::Image& Sprite(engine::RectTransform& rt, const char* sprite, engine::Color color);
    /// A single-line text label.
    engine::Text& Text(engine::RectTransform& rt, int size, engine::TextAnchor alignment,
                       engine::Color color = engine::Color::white());
    /// A safe-area frame covering `parent`.
    engine::RectTransform& SafeArea(engine::RectTransform& parent);
    /// A panel's object covering `parent`: its canvas, canvas group and raycaster, then `T`.
    template <class T> T& Panel(engine::RectTransform& parent, const char* name);
    /// A skinned text on `rt` of the skin's text style `type`.
    engine::Text& SkinnedText(engine::RectTransform& rt, FlexibleUIData::TEXT_TYPES type, std::string_view text,
                              engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
    /// The game's button on `rt`: background image (the press target), canvas group, the
    /// widget `T` (a FlexibleUIButton) and a label, all skinned from the skin asset, with
    /// `onClick` as its listener; `icon` (an atlas sprite) is drawn on its face when given.
    template <class T = UITools::FlexibleUIButton>
    T& Button(engine::RectTransform& rt, FlexibleUIData::BUTTON_TYPES type, ButtonMode mode, std::string_view label,
              std::function<void()> onClick, const char* icon = nullptr);

    /// The skin asset every widget of this builder is skinned with.
    std::shared_ptr<const FlexibleUIData> skin = FlexibleUIData::Load("FlexibleUIData");

private:
    engine::RectTransform& PanelObject(engine::RectTransform& parent, const char* name);
    void CompleteButton(UITools::FlexibleUIButton& button, std::string_view label, std::function<void()> onClick,
                        const char* icon);
};

} // namespace Pobbin::Game::UI

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

template <class T> T& Pobbin::Game::UI::UiBuilder::Panel(engine::RectTransform& parent, const char* name) {
    return PanelObject(parent, name).gameObject().AddComponent<T>();
}

template <class T>
T& Pobbin::Game::UI::UiBuilder::Button(engine::RectTransform& rt, FlexibleUIData::BUTTON_TYPES type, ButtonMode mode,
                                       std::string_view label, std::function<void()> onClick, const char* icon) {
    T& button = rt.gameObject().AddComponent<T>();
    button.buttonTypes = type;
    button.buttonMode = mode;
    CompleteButton(button, label, std::move(onClick), icon);
    return button;
}
