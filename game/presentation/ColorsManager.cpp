/*
 * Holds a colour palette and pushes it to global shader properties. Awake fills the fields from
 * the asset, OnEnable publishes them at once and Update publishes them again, so a field changed
 * at run time reaches the shaders without any notification. The level colours from Ground to Water
 * are loaded but not published here, while the outline pixel limits are published but do not come
 * from the asset.
 */
#include "game/presentation/ColorsManager.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderProperty.h"
#include "engine/storage/JsonRecord.h"

namespace Pobbin::Game {

namespace {

struct PaletteColor {
    float r = 0, g = 0, b = 0, a = 1;
};
KWIMBO_RECORD_FIELDS(PaletteColor, r, g, b, a)

/// The asset form of a palette: the component's fields under their own names.
struct Palette {
    PaletteColor FloorShadowColor, DarkColor, TopColor, BrightColor, SecondOutlineColor;
    float OutlineWidth = 0, SecondOutlineWidth = 0, Brightness = 1;
    PaletteColor Ground, Wall, Accent, SkyTop, SkyHorizon, Far, Water;
};
// A new palette value has to be added in four places: the struct, this list, the seed in
// LoadPalette and the copy back after reading.
KWIMBO_RECORD_FIELDS(Palette, FloorShadowColor, DarkColor, TopColor, BrightColor, SecondOutlineColor,
                     OutlineWidth, SecondOutlineWidth, Brightness, Ground, Wall, Accent, SkyTop, SkyHorizon,
                     Far, Water)

PaletteColor ToRecord(engine::Color c) {
    return {c.r, c.g, c.b, c.a};
}
engine::Color FromRecord(const PaletteColor& c) {
    return {c.r, c.g, c.b, c.a};
}

// Names are resolved to ids once, when the object is built, so repeated publishing does no lookup
// by name.
struct Ids {
    int shade = engine::PropertyToID("_ShadeCol");
    int dark = engine::PropertyToID("_DarkColor");
    int top = engine::PropertyToID("_TopColor");
    int outline2 = engine::PropertyToID("_OutlineCol2");
    int bright = engine::PropertyToID("_BrightColor");
    int width = engine::PropertyToID("_GeneralWidth");
    int width2 = engine::PropertyToID("_GeneralWidth2");
    int brightness = engine::PropertyToID("_Brightness");
    int outlinePixels = engine::PropertyToID("_OutlinePixels");
};

const Ids& PropertyIds() {
    // Built on first use rather than at program start, so these properties are not looked up
    // before the first Publish.
    static const Ids ids;
    return ids;
}

} // namespace

// Returns false without logging when there is no text, and with an error when the text is
// unreadable; the fields change only on success. The seed below is positional, so its order must
// match Palette's members: two swapped colours would still compile.
bool ColorsManager::LoadPalette(std::string_view resourcePath) {
    const std::optional<std::string> text = engine::Resources::LoadText(resourcePath);
    if (!text) return false;
    // Read into a copy seeded with the current values, so a broken asset changes nothing and
    // an asset without the level colours keeps them as they are.
    Palette p{ToRecord(FloorShadowColor),
              ToRecord(DarkColor),
              ToRecord(TopColor),
              ToRecord(BrightColor),
              ToRecord(SecondOutlineColor),
              OutlineWidth,
              SecondOutlineWidth,
              Brightness,
              ToRecord(Ground),
              ToRecord(Wall),
              ToRecord(Accent),
              ToRecord(SkyTop),
              ToRecord(SkyHorizon),
              ToRecord(Far),
              ToRecord(Water)};
    // An asset holding only Brightness changes that one value; the other fourteen come back as
    // they were seeded.
    if (engine::StorageResult r = engine::JsonUtility::FromJsonOverwrite(*text, p); !r) {
        engine::Log::Error("ColorsManager: palette \"" + std::string(resourcePath) +
                           "\" is unreadable: " + r.Reason());
        return false;
    }
    FloorShadowColor = FromRecord(p.FloorShadowColor);
    DarkColor = FromRecord(p.DarkColor);
    TopColor = FromRecord(p.TopColor);
    BrightColor = FromRecord(p.BrightColor);
    SecondOutlineColor = FromRecord(p.SecondOutlineColor);
    OutlineWidth = p.OutlineWidth;
    SecondOutlineWidth = p.SecondOutlineWidth;
    Brightness = p.Brightness;
    Ground = FromRecord(p.Ground);
    Wall = FromRecord(p.Wall);
    Accent = FromRecord(p.Accent);
    SkyTop = FromRecord(p.SkyTop);
    SkyHorizon = FromRecord(p.SkyHorizon);
    Far = FromRecord(p.Far);
    Water = FromRecord(p.Water);
    return true;
}

void ColorsManager::Publish() const {
    const Ids& id = PropertyIds();
    engine::Shader::SetGlobalColor(id.shade, FloorShadowColor);
    engine::Shader::SetGlobalColor(id.dark, DarkColor);
    engine::Shader::SetGlobalColor(id.top, TopColor);
    engine::Shader::SetGlobalColor(id.outline2, SecondOutlineColor);
    engine::Shader::SetGlobalColor(id.bright, BrightColor);
    engine::Shader::SetGlobalFloat(id.width, OutlineWidth);
    engine::Shader::SetGlobalFloat(id.width2, SecondOutlineWidth);
    engine::Shader::SetGlobalFloat(id.brightness, Brightness);
    // Two pixel limits travel in one colour property: the minimum in r, the maximum in g, the rest
    // zero.
    engine::Shader::SetGlobalColor(id.outlinePixels, engine::Color(OutlinePixelMin, OutlinePixelMax, 0, 0));
}

void ColorsManager::Awake() {
    // A failed load is tolerated: the component goes on with the values its fields already have.
    if (!paletteResource.empty()) (void)LoadPalette(paletteResource);
}

void ColorsManager::OnEnable() {
    Publish();
}

void ColorsManager::Update() {
    Publish();
}

} // namespace Pobbin::Game
