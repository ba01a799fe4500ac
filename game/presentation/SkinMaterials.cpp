/*
 * Maps a skin name to a toon material whose colour follows from the name, building it on first
 * request and keeping it in a static map.
 */
#include "game/presentation/SkinMaterials.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"

#include <map>
#include <string>

namespace Pobbin::Game::SkinMaterials {

namespace {

struct Named {
    std::string_view word;
    engine::Color color;
};
constexpr Named kColors[] = {
    {"Yellow", {1.0f, 0.85f, 0.2f, 1}}, {"Pink", {1.0f, 0.5f, 0.72f, 1}},  {"Blue", {0.35f, 0.6f, 1.0f, 1}},
    {"Green", {0.4f, 0.85f, 0.4f, 1}},  {"Purple", {0.66f, 0.45f, 0.95f, 1}}, {"Orange", {1.0f, 0.58f, 0.2f, 1}},
    {"Red", {0.95f, 0.3f, 0.3f, 1}},    {"White", {0.95f, 0.95f, 0.95f, 1}},
};

// Only the part after the last slash counts and it must end in a colour word, case included:
// Skins/KwimboYellow gives KwimboYellow, which ends in Yellow.
const Named* Find(std::string_view name) {
    const size_t slash = name.rfind('/');
    const std::string_view leaf = slash == std::string_view::npos ? name : name.substr(slash + 1);
    for (const Named& n : kColors)
        if (leaf.size() >= n.word.size() && leaf.substr(leaf.size() - n.word.size()) == n.word) return &n;
    return nullptr;
}

} // namespace

engine::Color ColorOf(std::string_view name) {
    const Named* n = Find(name);
    return n ? n->color : engine::Color::white();
}

std::shared_ptr<engine::Material> Get(std::string_view name) {
    if (name.empty()) return nullptr;
    // std::less<> lets find take the string_view directly, without building a string for each
    // lookup.
    static std::map<std::string, std::shared_ptr<engine::Material>, std::less<>> materials;
    if (auto it = materials.find(name); it != materials.end()) return it->second;
    // Logged once per name, because the white material is cached like the others.
    if (!Find(name)) engine::Log::Warning("Skins: \"" + std::string(name) + "\" names no known colour; drawn white");
    auto material = engine::Material::Toon(ColorOf(name), std::string(name));
    materials.emplace(std::string(name), material);
    return material;
}

} // namespace Pobbin::Game::SkinMaterials
