#pragma once
/// A creature's look: the skin asset "Skins/<Name>" holds its body colour,
///
///     {"color": {"r": 0.3, "g": 0.55, "b": 1.0, "a": 1.0}}
///
/// and every creature wearing it shares one toon material of that colour. The HUD icon of the
/// same look is tinted with the same colour, so a creature and its icon always match.
#include "engine/math/Color.h"

#include <memory>
#include <optional>
#include <string_view>

namespace engine {
class Material;
}

namespace Pobbin::Game {

class KwimboSkin {
public:
    KwimboSkin() = delete;

    /// The body colour of skin `name` ("Skins/KwimboBlue"), or none (logged) when the asset is
    /// missing or unreadable.
    static std::optional<engine::Color> Color(std::string_view name);
    /// The toon material shared by every creature wearing skin `name`, made on first use; null
    /// when the skin has no colour.
    static std::shared_ptr<engine::Material> Material(std::string_view name);
};

} // namespace Pobbin::Game
