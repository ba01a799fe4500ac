/*
 * Applies the skin's text styles to the engine label on the same object. OnSkinUI walks the style
 * list and, for each entry of the wanted type, sets font, size, case, best fit, colour and outline
 * through the helpers here. Fonts are kept in one map shared by all labels, and the label itself
 * is looked up once and remembered.
 */
#include "game/ui/widgets/FlexibleUIText.h"

#include "engine/core/GameObject.h"
#include "engine/render/Font.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace UITools {

namespace {

engine::Color ColorOf(const std::vector<float>& v, engine::Color fallback) {
    // Alpha is optional: [1, 0, 0] gives opaque red, while fewer than three numbers give the
    // fallback.
    if (v.size() < 3) return fallback;
    return {v[0], v[1], v[2], v.size() > 3 ? v[3] : 1.0f};
}

/// The font of a style: its file, or the regular cut of the game's family for a Normal style
/// with no file; the game's bold font otherwise. Loaded once per file.
std::shared_ptr<engine::Font> FontFor(const FlexibleUIData::FlexibleTextData& style) {
    std::string path = style.fontAsset;
    if (!path.empty() && path.front() != '/') path = "/usr/share/fonts/truetype/dejavu/" + path;
    if (path.empty()) {
        // Only the two bold values pick the default font here; Italic alone gets the regular cut.
        if (style.fontStyle == FontStyle::Bold || style.fontStyle == FontStyle::BoldAndItalic)
            return engine::Font::Default();
        path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    }
    static std::map<std::string, std::shared_ptr<engine::Font>> fonts;
    auto it = fonts.find(path);
    // A failed load is kept as null, so the file is not opened again and the default font stands
    // in each time.
    if (it == fonts.end()) it = fonts.emplace(path, engine::Font::Load(path)).first;
    return it->second ? it->second : engine::Font::Default();
}

} // namespace

std::string FlexibleUIText::ModifyText(std::string_view text, TextModifier modifier) {
    std::string out(text);
    // Works byte by byte. The unsigned char parameter matters: toupper and tolower are undefined
    // for negative values other than EOF.
    if (modifier == TextModifier::ToUppercase)
        std::transform(out.begin(), out.end(), out.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    else if (modifier == TextModifier::ToLowercase)
        std::transform(out.begin(), out.end(), out.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

engine::Text* FlexibleUIText::textLabel() {
    if (!_textLabel) _textLabel = gameObject().GetComponent<engine::Text>();
    return _textLabel.Get();
}

void FlexibleUIText::OnSkinUI() {
    if (textTypes == FlexibleUIData::TEXT_TYPES::None) return;
    engine::Text* label = textLabel();
    if (!label || !skinData) return;
    for (const FlexibleUIData::FlexibleTextData& style : skinData->flexibleUIText) {
        if (style.type != textTypes) continue;
        label->SetFont(FontFor(style));
        label->SetFontSize(style.fontSize);
        // Re-cases what the label shows now; the earlier casing is not kept, so a later style with
        // None cannot bring it back.
        label->SetText(ModifyText(label->text(), style.modifier));
        const int maxSize = changeMaxSize ? style.fontSize : label->bestFitMaxSize();
        label->SetBestFit(style.hasBestFit, label->bestFitMinSize(), maxSize);
        if (changeColor) label->SetColor(ColorOf(style.color, label->color()));
        if (style.hasOutline) {
            const auto& o = style.outlineMaterial;
            label->SetOutline(ColorOf(o, engine::Color(0.1f, 0.1f, 0.2f, 1)), o.size() > 4 ? o[4] : 4.0f);
        } else {
            label->SetOutline(label->outlineColor(), 0);
        }
    }
}

} // namespace UITools
