#pragma once
// Internal: GLSL sources of the built-in programs. Written once for both targets: the backend
// puts "#version 330 core" (desktop) or "#version 300 es" plus precisions (phones) in front.
#include <array>
#include <cstdint>
#include <string>

#include "engine/render/detail/Frame.h"

namespace engine::detail::glsl {

extern const char* const kDesktopPrefix;
extern const char* const kEsPrefix;

extern const char* const kMeshVertex;    // toon, unlit
extern const char* const kOutlineVertex; // inverted hull
extern const char* const kWaterVertex;
extern const char* const kFlatVertex; // sprites, lines, text, shadows (world-space vertices)
extern const char* const kSkyVertex;

extern const char* const kToonFragment;
extern const char* const kOutlineFragment;
extern const char* const kUnlitFragment;
extern const char* const kWaterFragment;
extern const char* const kSpriteFragment;
extern const char* const kShadowFragment;
extern const char* const kSkyFragment;

/// The lines that switch on `features` (ShaderFeature bits), put between the version header and
/// both bodies of a program.
std::string FeatureDefines(uint32_t features);

/// One program the backend links: a vertex and a fragment body, without the version header.
struct ProgramSource {
    const char* name; ///< for error messages: "the <name> shader does not build"
    const char* vertex;
    const char* fragment;
};

/// Every program the backend builds, indexed by `Program`, each in every variant its features
/// allow (`FeatureMask`). The shader validation test walks this same list, so a program or a
/// feature added here is checked for both targets.
extern const std::array<ProgramSource, static_cast<size_t>(Program::Count)> kPrograms;

} // namespace engine::detail::glsl
