#pragma once
/// The skin asset of the skinnable widgets: named text styles and button styles, each picked
/// by a type value. Read from the resource "FlexibleUIData" (content/FlexibleUIData.json);
/// enumerations are written as their numbers, colours as [r, g, b, a] (0..1).
#include "game/ui/widgets/SoundTapType.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// How a label's text is re-cased by its style.
enum class TextModifier : int32_t { None = 0, ToUppercase = 1, ToLowercase = 2 };
/// The variant of a button style.
enum class ButtonMode : int32_t { Default = 0, Free = 1, Cancel = 2, Special = 3 };
/// An image's drawing mode (as the UI's Image types).
enum class ImageType : int32_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
/// Font styles; the game's one family comes in a regular and a bold cut.
enum class FontStyle : int32_t { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

class FlexibleUIData {
public:
    enum class TEXT_TYPES : int32_t { None = 0, Head = 1, Body = 2, Title = 3, Button = 4 };
    enum class BUTTON_TYPES : int32_t { None = 0, Rectangle = 1, Round = 2 };

    struct FlexibleTextData {
        std::string name;
        TEXT_TYPES type = TEXT_TYPES::None;
        /// A font file (absolute, or under the system's DejaVu folder); empty: the game's font.
        std::string fontAsset;
        FontStyle fontStyle = FontStyle::Normal;
        int fontSize = 32;
        int lineSpacing = 1;
        TextModifier modifier = TextModifier::None;
        std::vector<float> color{1, 1, 1, 1};
        bool hasBestFit = false;
        bool hasOutline = false;
        /// The outline's look: [r, g, b, a, width in canvas units].
        std::vector<float> outlineMaterial{0.1f, 0.1f, 0.2f, 1.0f, 4.0f};
    };

    struct FlexibleButtonProperties {
        ButtonMode buttonMode = ButtonMode::Default;
        /// A sprite of the UI atlas ("Button", "Circle", ...).
        std::string buttonSprite;
        ImageType imageType = ImageType::Simple;
        /// The tint the white atlas sprite is drawn with: [r, g, b, a].
        std::vector<float> spriteColor{1, 1, 1, 1};
    };

    struct FlexibleButtonData {
        std::string name;
        BUTTON_TYPES type = BUTTON_TYPES::None;
        bool hasText = true;
        std::vector<FlexibleButtonProperties> buttonProperties;
    };

    std::vector<FlexibleTextData> flexibleUIText;
    std::vector<FlexibleButtonData> flexibleUIButtons;

    /// The asset at `resourcePath`, read once and shared; null (with a logged reason) when it
    /// is missing or malformed.
    static std::shared_ptr<const FlexibleUIData> Load(std::string_view resourcePath = "FlexibleUIData");
    /// Parses asset text; false with `error` set when it is malformed.
    static bool Read(std::string_view text, FlexibleUIData& out, std::string& error);
};
