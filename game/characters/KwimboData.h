#pragma once
/// A character's identity: name, id, icon and skin.
#include <string>
#include <utility>

namespace Pobbin::Game {

struct KwimboData {
    /// Shown on the creature's label and in rankings.
    std::string kwimboName;
    /// The character id: 0 the human player, 1.. the opponents in creation order.
    int KwimboId = -1;
    /// Named sprite shown in the HUD ranking; the renderer resolves the name.
    std::string kwimboIcon;
    /// Named material: the creature's skin; the renderer resolves the name.
    std::string kwimboMaterial;

    KwimboData() = default;
    KwimboData(int id, std::string name, std::string icon, std::string material)
        : kwimboName(std::move(name)), KwimboId(id), kwimboIcon(std::move(icon)),
          kwimboMaterial(std::move(material)) {}
};

} // namespace Pobbin::Game
