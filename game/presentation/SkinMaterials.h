#pragma once
/// The creatures' skins: a skin is named in the configuration ("Skins/KwimboYellow") and is one
/// shared toon material per name, so the same name always gives the very same material (a
/// podium tells the player's skin from the others by identity). The colour comes from the
/// name's colour word; an unknown name gives a white skin and a logged warning.
#include "engine/math/Color.h"

#include <memory>
#include <string_view>

namespace engine {
class Material;
}

namespace Pobbin::Game::SkinMaterials {

/// The material of the skin `name`; null for an empty name.
std::shared_ptr<engine::Material> Get(std::string_view name);
/// The colour of the skin `name` (white when it names no known colour).
engine::Color ColorOf(std::string_view name);

} // namespace Pobbin::Game::SkinMaterials
