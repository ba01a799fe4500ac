#pragma once
/// Pictures for markers drawn in the world, such as an aim arrow and the dots of a path: white
/// shapes with a dark rim and smooth edges. The renderer's colour tints the white; the rim stays
/// dark, so a marker reads over ground of any colour, its own tint included. Drawn in code at
/// first use and shared; the renderer uploads them when first drawn.
#include <memory>

namespace engine {

class Texture2D;

namespace MarkerPictures {

/// A thick arrow pointing up the texture (towards +y), its tail at the bottom edge: 64 x 128.
const std::shared_ptr<Texture2D>& Arrow();
/// A round dot filling the texture: 32 x 32.
const std::shared_ptr<Texture2D>& Dot();

} // namespace MarkerPictures

} // namespace engine
