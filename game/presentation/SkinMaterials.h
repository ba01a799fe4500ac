#pragma once
/// The creatures' skins as the podiums wear them: a skin is named in the configuration
/// ("Skins/KwimboYellow") and is the very material the creature of that skin wears on the
/// level (KwimboSkin), so a podium tells the player's skin from the others by identity and
/// every place a player shows (creature, HUD row, podium) has one colour.
#include "engine/math/Color.h"

#include <memory>
#include <string_view>

namespace engine {
class Material;
}

namespace Pobbin::Game::SkinMaterials {

/// The material of the skin `name`; null for an empty name or a skin that cannot be read
/// (logged once).
std::shared_ptr<engine::Material> Get(std::string_view name);
/// The colour of the skin `name` (white when it has none).
engine::Color ColorOf(std::string_view name);

} // namespace Pobbin::Game::SkinMaterials
