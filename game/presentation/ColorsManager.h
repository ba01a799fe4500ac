#pragma once
/// Publishes the scene's colour palette and outline widths as global shader values every
/// frame (and at once when enabled, so the first frame is already drawn in the palette):
/// "_ShadeCol", "_DarkColor", "_TopColor", "_OutlineCol2", "_BrightColor" (colours) and
/// "_GeneralWidth", "_GeneralWidth2", "_Brightness" (floats), in that order, then the outline's
/// pixel range "_OutlinePixels" (r: fewest, g: most pixels at a 1080-pixel short side).
///
/// The defaults are the game's own bright palette; a palette asset ("Palettes/Default",
/// "Palettes/Sunset", ...) may replace them with LoadPalette or by naming it in
/// `paletteResource` before the component wakes.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

#include <string>
#include <string_view>

namespace Pobbin::Game {

class ColorsManager : public engine::Component {
public:
    /// Tint of the soft shadows under objects (alpha: their strength).
    engine::Color FloorShadowColor{0.30f, 0.26f, 0.58f, 0.38f};
    /// Colour the shaded sides of the toon surfaces lean towards: a light lilac, never grey.
    engine::Color DarkColor{0.72f, 0.68f, 0.95f, 1.0f};
    /// Warm tint on upward faces (alpha: its strength).
    engine::Color TopColor{1.0f, 0.96f, 0.82f, 0.32f};
    /// Highlight and rim light (alpha: their strength).
    engine::Color BrightColor{1.0f, 1.0f, 0.96f, 0.5f};
    /// Colour of the second (highlight) outline.
    engine::Color SecondOutlineColor{1.0f, 0.84f, 0.22f, 1.0f};
    /// Outline widths, metres at one metre of object scale.
    float OutlineWidth = 0.025f;
    float SecondOutlineWidth = 0.06f;
    /// Overall brightness multiplier of the toon look.
    float Brightness = 1.05f;
    /// The first outline keeps between these many pixels wide at a 1080-pixel short side
    /// (scaled with the screen), however near or far the shape is; max 0: widths in metres only.
    float OutlinePixelMin = 1.5f;
    float OutlinePixelMax = 2.5f;

    /// The level's own colours: what its ground, walls, accents, sky (zenith and horizon), far
    /// scenery and water are painted in. Levels built by the level builder are painted with
    /// them; neighbouring levels differ in hue. Not published to the shaders.
    engine::Color Ground{0.56f, 0.86f, 0.50f, 1.0f};
    engine::Color Wall{0.64f, 0.92f, 0.86f, 1.0f};
    engine::Color Accent{1.0f, 0.45f, 0.27f, 1.0f};
    engine::Color SkyTop{0.35f, 0.66f, 0.96f, 1.0f};
    engine::Color SkyHorizon{0.75f, 0.91f, 1.0f, 1.0f};
    engine::Color Far{0.60f, 0.80f, 0.62f, 1.0f};
    engine::Color Water{0.34f, 0.66f, 0.85f, 1.0f};

    /// A palette asset loaded when the component wakes; empty: the fields as they are.
    std::string paletteResource;

    /// Overwrites the palette fields from the asset at `resourcePath`. An absent or unreadable
    /// asset is logged and leaves every field as it was. Returns whether it was applied.
    bool LoadPalette(std::string_view resourcePath);
    /// Sets the nine global shader values from the fields now.
    void Publish() const;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
};

} // namespace Pobbin::Game
