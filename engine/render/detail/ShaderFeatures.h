#pragma once
// Internal: the optional parts of the built-in programs. Each part is compiled in or out of a
// program (a #define in front of its source) instead of being skipped at run time behind a
// uniform `if`: software rasterisers run both sides of such an `if` for every pixel, so a draw
// pays only for the parts its material uses when they are compiled out.
//
// A new part: a bit and its define name here, the bit in the masks of the programs whose source
// reads the define, and the rule that switches it on in FeaturesOf (Shading.cpp). The backend
// builds every variant when it starts, and the shader validation test compiles each of them.
#include "engine/render/detail/Frame.h"

#include <array>
#include <cstdint>

namespace engine::detail {

/// One bit per optional part; a program variant is the set of bits it is compiled with.
enum ShaderFeature : uint32_t {
    kFeatureTexture = 1u << 0,     ///< samples the main texture (without: the texture is white)
    kFeaturePattern = 1u << 1,     ///< the two-shade tiles on upward faces (`pattern` > 0)
    kFeatureWave = 1u << 2,        ///< a flag's sway and its folds (`wave` > 0)
    kFeatureGloss = 1u << 3,       ///< the crisp highlight (`gloss` != 0)
    kFeaturePixelWidth = 1u << 4,  ///< an outline width kept to the frame's pixel range
    kFeatureClouds = 1u << 5,      ///< the sky's cloud layer (clouds on, above the horizon)
    kFeatureTextOutline = 1u << 6, ///< text's outline ring, read from the font atlas (`textOutline` > 0)
    kFeatureFlat = 1u << 7,        ///< a mesh of flat faces: each face's light computed once, per vertex
    kFeatureSun = 1u << 8,         ///< the sky's sun disc and glow (within reach of the view)
    kFeatureGlint = 1u << 9,       ///< the sun's glint on water (within reach of the view)
    kFeatureGlow = 1u << 10,       ///< the warm glow towards the silhouette (`strength` != 0, a colour)
    kFeatureFloors = 1u << 11,     ///< flat faces all upright, where the rim is 0: it is left out
    kFeatureBelowHorizon = 1u << 12, ///< a part of the sky all below the horizon (no clouds there)
};
inline constexpr uint32_t kFeatureCount = 13;

/// The `#define` name of each feature bit, in bit order.
inline constexpr std::array<const char*, kFeatureCount> kFeatureDefines{
    "KW_TEXTURE", "KW_PATTERN",      "KW_WAVE", "KW_GLOSS", "KW_PIXEL_WIDTH",
    "KW_CLOUDS",  "KW_TEXT_OUTLINE", "KW_FLAT", "KW_SUN",   "KW_GLINT", "KW_GLOW", "KW_FLOORS",
    "KW_BELOW_HORIZON",
};

/// The features each program is written with (every other bit is ignored for it).
inline constexpr std::array<uint32_t, static_cast<size_t>(Program::Count)> kProgramFeatures{
    // Toon
    kFeatureTexture | kFeaturePattern | kFeatureWave | kFeatureGloss | kFeatureFlat | kFeatureGlow |
        kFeatureFloors,
    kFeatureWave | kFeaturePixelWidth, // Outline
    kFeatureTexture | kFeatureWave,    // Unlit
    kFeatureGlint,                     // Water
    kFeatureTextOutline,               // Sprite
    0,                                 // BlobShadow
    kFeatureClouds | kFeatureSun | kFeatureBelowHorizon, // Sky
};

inline constexpr uint32_t FeatureMask(Program program) {
    return kProgramFeatures[static_cast<size_t>(program)];
}

/// What a mesh of flat faces leaves per pixel: a texture or a sway changes the light within a
/// face, and a glow is drawn per pixel (only creatures glow, and their bodies are smooth: the
/// per-pixel variant gives a flat face the same light, so this keeps the programs built at start
/// few).
inline constexpr uint32_t kFeaturesPerPixel = kFeatureTexture | kFeatureWave | kFeatureGlow;

/// Whether the program is built in the variant `features`: only parts it has, a face's light
/// once per face only where no part of `kFeaturesPerPixel` is on, floors only of flat faces, and
/// the sky's clouds only above the horizon.
inline constexpr bool IsVariant(Program program, uint32_t features) {
    if (features & ~FeatureMask(program)) return false;
    if ((features & kFeatureClouds) && (features & kFeatureBelowHorizon)) return false;
    if ((features & kFeatureFloors) && !(features & kFeatureFlat)) return false;
    return !(features & kFeatureFlat) || !(features & kFeaturesPerPixel);
}

/// The variant a draw needs: the parts its resolved values switch on, limited to the parts its
/// program has. A part left out computes exactly what the values would make of it (nothing).
/// `flatFaces`: the mesh's `flatFaces()`; `floors`: every face drawn has a normal at least
/// `kFloorNormalY` upright (in world space).
uint32_t FeaturesOf(Program program, const DrawUniforms& uniforms, bool textured, bool flatFaces,
                    bool floors = false);

/// Faces at least this upright (the normal's y, world space) take no rim: its weight, 1 -
/// smoothstep(0.75, 0.95, y), is 0 there, with a margin for the normal's rounding on its way to the
/// pixel.
inline constexpr float kFloorNormalY = 0.951f;

} // namespace engine::detail
