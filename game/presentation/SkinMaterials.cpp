#include "game/presentation/SkinMaterials.h"

#include "engine/render/Material.h"
#include "game/characters/KwimboSkin.h"

namespace Pobbin::Game::SkinMaterials {

engine::Color ColorOf(std::string_view name) {
    return KwimboSkin::Color(name).value_or(engine::Color::white());
}

std::shared_ptr<engine::Material> Get(std::string_view name) {
    if (name.empty()) return nullptr;
    if (auto skin = KwimboSkin::Material(name)) return skin;
    // A podium still shows a creature when its skin cannot be read (KwimboSkin logged why).
    static const std::shared_ptr<engine::Material> white = engine::Material::Toon(engine::Color::white(), "UnknownSkin");
    return white;
}

} // namespace Pobbin::Game::SkinMaterials
