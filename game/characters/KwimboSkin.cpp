/*
 * Turns the JSON text of a named skin into a colour, and that colour into a toon material cached
 * by name. Color reads its answer from the material that Material returns, so both share one cache
 * entry and the asset text is loaded once per name.
 */
#include "game/characters/KwimboSkin.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace Pobbin::Game {

namespace {

std::optional<engine::Color> ReadColor(std::string_view name) {
    const auto text = engine::Resources::TryLoadText(name);
    if (!text) {
        engine::Log::Error("KwimboSkin: no skin asset \"" + std::string(name) + "\"");
        return std::nullopt;
    }
    // The final false turns parse exceptions off: malformed text gives a discarded value, which
    // the test below reports like a missing colour.
    const auto doc = nlohmann::json::parse(*text, nullptr, false);
    const auto color = doc.is_object() ? doc.find("color") : doc.end();
    if (doc.is_discarded() || !doc.is_object() || color == doc.end() || !color->is_object()) {
        engine::Log::Error("KwimboSkin: \"" + std::string(name) + "\" has no \"color\" object");
        return std::nullopt;
    }
    // A channel that is absent or not a number falls back to 1, so {"r": 0.3} reads as (0.3, 1, 1,
    // 1).
    auto channel = [&](const char* key, float fallback) {
        const auto it = color->find(key);
        return it != color->end() && it->is_number() ? it->get<float>() : fallback;
    };
    return engine::Color(channel("r", 1), channel("g", 1), channel("b", 1), channel("a", 1));
}

} // namespace

std::optional<engine::Color> KwimboSkin::Color(std::string_view name) {
    if (name.empty()) return std::nullopt;
    if (const auto material = Material(name)) return material->color();
    return std::nullopt;
}

std::shared_ptr<engine::Material> KwimboSkin::Material(std::string_view name) {
    // One material per skin for the whole run, as a shared material asset would be; a skin
    // that could not be read is remembered too, so its error is logged once.
    static std::map<std::string, std::shared_ptr<engine::Material>, std::less<>> skins;
    if (name.empty()) return nullptr;
    if (auto it = skins.find(name); it != skins.end()) return it->second;
    // Stays null when the colour can't be read, and the null is stored like any other result.
    std::shared_ptr<engine::Material> material;
    if (const auto color = ReadColor(name)) material = engine::Material::Toon(*color, std::string(name));
    skins.emplace(std::string(name), material);
    return material;
}

} // namespace Pobbin::Game
