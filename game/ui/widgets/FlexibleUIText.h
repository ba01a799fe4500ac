#pragma once
/// A skinnable text label: takes font, size, style, case, best fit, colour and outline from the
/// skin's text styles of its `textTypes` (every matching style in list order; a later one wins).
#include "engine/core/Handle.h"
#include "game/ui/widgets/FlexibleUI.h"

#include <string>
#include <string_view>

namespace engine {
class Text;
}

namespace UITools {

class FlexibleUIText : public FlexibleUI {
public:
    FlexibleUIData::TEXT_TYPES textTypes = FlexibleUIData::TEXT_TYPES::Body;
    /// Take the style's colour.
    bool changeColor = true;
    /// Take the style's size as the best-fit maximum too.
    bool changeMaxSize = false;

    /// The re-cased text: unchanged for None or an empty text.
    static std::string ModifyText(std::string_view text, TextModifier modifier);

    /// The label it styles (found on the same object when first needed).
    engine::Text* textLabel();

    void OnSkinUI() override;
    /// Keeps the look it was built with.
    void Create() override {}

private:
    engine::Ref<engine::Text> _textLabel;
};

} // namespace UITools
