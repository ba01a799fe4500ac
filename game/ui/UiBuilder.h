#pragma once
/// Shorthand for the panels built in code: rects with anchors, atlas images, labels with a
/// drop shadow, buttons and panel objects (canvas, canvas group, raycaster). Every sprite comes
/// from the UI atlas through AtlasManager; a name missing from it gives an image with no sprite.
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextAnchor.h"
#include "game/ui/widgets/FlexibleUIButton.h"
#include "game/ui/widgets/FlexibleUIText.h"

#include <functional>
#include <memory>
#include <string_view>

namespace engine {
class World;
class SpriteAtlas;
class Image;
class Text;
} // namespace engine

namespace Pobbin::Game::UI {

/// The translucent dark of bars, rows and tracks.
inline constexpr engine::Color kBarColor{0.05f, 0.07f, 0.12f, 0.55f};
/// The gold of scores and coins.
inline constexpr engine::Color kGoldColor{1.0f, 0.84f, 0.2f, 1.0f};
/// The dark rim every interface text carries so it reads over any background.
inline constexpr engine::Color kTextOutlineColor{0.06f, 0.07f, 0.18f, 1.0f};
/// The rim's width in canvas units for a text of `size`: about 1.5-2.5 px on the phone.
inline float TextOutlineWidth(int size) {
    return 2.0f + static_cast<float>(size) * 0.03f;
}
/// The menu sky's colours, shared by the splash so it hands over to the menu without a change
/// of tone.
inline constexpr engine::Color kMenuSkyTop{0.45f, 0.62f, 1.0f, 1};
inline constexpr engine::Color kMenuSkyBottom{1.0f, 0.80f, 0.74f, 1};
inline constexpr engine::Color kPlayGreen{0.2f, 0.75f, 0.35f, 1};
inline constexpr engine::Color kButtonBlue{0.25f, 0.55f, 0.95f, 1};
inline constexpr engine::Color kOffGrey{0.55f, 0.58f, 0.65f, 1};

struct UiBuilder {
    engine::World& world;
    /// The atlas the sprites come from; empty: the registered AtlasManager's.
    std::shared_ptr<engine::SpriteAtlas> atlas;

    engine::RectTransform& Rect(engine::RectTransform& parent, const char* name, engine::Vector2 anchorMin,
                                engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 position,
                                engine::Vector2 size);
    /// A rect centred on an anchor point: anchors, pivot and position in one.
    engine::RectTransform& At(engine::RectTransform& parent, const char* name, engine::Vector2 anchor,
                              engine::Vector2 position, engine::Vector2 size);
    engine::RectTransform& Stretch(engine::RectTransform& parent, const char* name);
    /// A full-screen frame under `parent` (itself full-screen) whose top edge dodges the top
    /// notch and bottom edge the bottom notch (two ContainerFixRatio).
    engine::RectTransform& SafeArea(engine::RectTransform& parent);
    /// An image of the atlas sprite `sprite` (sliced when the sprite has a border), or a plain
    /// colour for null. Not a raycast target.
    engine::Image& Sprite(engine::RectTransform& rt, const char* sprite, engine::Color color);
    /// A label with the dark rim (kTextOutlineColor) that keeps it readable over any background.
    engine::Text& Text(engine::RectTransform& rt, int size, engine::TextAnchor alignment,
                       engine::Color color = engine::Color::white());
    /// A label over a darker copy of itself a few units down and right, so it reads over any
    /// background. Returns the front label; `shadowOut`, if given, gets the copy.
    engine::Text& ShadowText(engine::RectTransform& rt, int size, engine::TextAnchor alignment,
                             engine::Color color = engine::Color::white(), engine::Text** shadowOut = nullptr);
    /// A pressable slab (the "Button" sprite) with a shadowed white caption; `onClick` runs on
    /// a click. An empty caption gives a plain slab for an icon. The game's button widget, in
    /// the colour given rather than a skin style.
    UITools::FlexibleUIButton& Button(engine::RectTransform& rt, engine::Color color, const char* caption,
                                      int fontSize, std::function<void()> onClick);
    /// Completes a button widget put on an object by hand: its canvas group, its atlas, the
    /// tap sound (played by the scene, not by the button) and `onClick`.
    void WireButton(UITools::FlexibleUIButton& button, std::function<void()> onClick);
    /// A skinned text on `rt` of the skin's text style `type`.
    engine::Text& SkinnedText(engine::RectTransform& rt, FlexibleUIData::TEXT_TYPES type, std::string_view text,
                              engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
    /// The game's button on `rt` skinned from the skin asset: background image (the press
    /// target), canvas group, the widget `T` (a FlexibleUIButton) and a skinned label, with
    /// `onClick` as its listener; `icon` (an atlas sprite) is drawn on its face when given.
    template <class T = UITools::FlexibleUIButton>
    T& SkinnedButton(engine::RectTransform& rt, FlexibleUIData::BUTTON_TYPES type, ButtonMode mode,
                     std::string_view label, std::function<void()> onClick, const char* icon = nullptr) {
        T& button = rt.gameObject().AddComponent<T>();
        button.buttonTypes = type;
        button.buttonMode = mode;
        CompleteSkinnedButton(button, label, std::move(onClick), icon);
        return button;
    }
    /// The skin asset the skinned widgets take their styles from.
    std::shared_ptr<const FlexibleUIData> skin = FlexibleUIData::Load("FlexibleUIData");
    /// The game's logo centred at `position` from `anchor`: a pressable-looking badge with the
    /// name and a small creature peeking over its corner. Returns the badge's image, the root
    /// that pops and breathes.
    engine::Image& Logo(engine::RectTransform& parent, engine::Vector2 anchor, engine::Vector2 position);
    /// A vertical gradient of `bands` stacked strips from `bottom` to `top` covering `parent`.
    void Gradient(engine::RectTransform& parent, engine::Color bottom, engine::Color top, int bands = 24);
    /// The three components every panel carries, then the panel itself, covering `parent`.
    template <class T> T& Panel(engine::RectTransform& parent, const char* name) {
        engine::RectTransform& rt = Stretch(parent, name);
        AddPanelParts(rt);
        return rt.gameObject().AddComponent<T>();
    }

private:
    void AddPanelParts(engine::RectTransform& rt);
    void CompleteSkinnedButton(UITools::FlexibleUIButton& button, std::string_view label,
                               std::function<void()> onClick, const char* icon);
};

} // namespace Pobbin::Game::UI
