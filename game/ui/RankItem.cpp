/*
 * Builds ranking rows and fills them from standings. BuildRankItem creates a row's labels and icon
 * and stores them in its RankItem; later ShowStandings switches each row on or off and calls Show,
 * which picks the picture and tint and hands the texts to Setup. An element that was never
 * assigned is skipped.
 */
#include "game/ui/RankItem.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/characters/KwimboSkin.h"
#include "game/core/GameScore.h"
#include "game/ui/UiBuilder.h"

#include <charconv>

namespace Pobbin::Game::UI {

namespace {

/// The pupils' and the grin's ink over the eye whites.
constexpr engine::Color kPupilColor{0.1f, 0.08f, 0.16f, 1.0f};

void WriteNumber(engine::Text* label, int value) {
    if (!label) return;
    // The longest int, -2147483648, takes 11 characters, so the conversion always fits. to_chars
    // writes no terminator, hence the explicit length below.
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    label->SetText(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

} // namespace

void RankItem::Setup(int position, std::string_view name, std::shared_ptr<engine::Sprite> icon, int score) {
    WriteNumber(rankPosition.Get(), position);
    if (engine::Text* label = playerName.Get()) label->SetText(name);
    WriteNumber(totalShots.Get(), score);
    // A null icon leaves the image with the sprite it already has.
    if (engine::Image* image = playerIcon.Get(); image && icon) image->SetSprite(std::move(icon));
}

void RankItem::Show(int position, const GameScore& entry, const engine::SpriteAtlas* atlas) {
    const KwimboData& player = entry.playerData;
    std::shared_ptr<engine::Sprite> icon = atlas && !player.kwimboIcon.empty() ? atlas->GetSprite(player.kwimboIcon) : nullptr;
    // Decided before the "Circle" fallback fills `icon` and before Setup takes it by move;
    // afterwards the two cases could not be told apart.
    const bool pictured = icon != nullptr;
    if (!icon && atlas) icon = atlas->GetSprite("Circle");
    Setup(position, player.kwimboName, std::move(icon), entry.points);
    // A player's own picture is drawn untinted with the face off. Otherwise the disc takes the
    // skin colour, or white when the material yields none, and the face goes on.
    if (engine::Image* image = playerIcon.Get())
        image->SetColor(pictured ? engine::Color::white()
                                 : KwimboSkin::Color(player.kwimboMaterial).value_or(engine::Color::white()));
    if (engine::RectTransform* face = iconFace.Get()) face->gameObject().SetActive(!pictured);
}

void ShowStandings(const std::vector<engine::Ref<RankItem>>& rows, const std::vector<GameScore>& standings,
                   const engine::SpriteAtlas* atlas) {
    // With five rows and three standings, rows 0 to 2 show positions 1 to 3 and the last two go
    // off. An empty row still uses up its index, so its standing is not shown. Equal scores get
    // different positions.
    for (size_t i = 0; i < rows.size(); ++i) {
        RankItem* row = rows[i].Get();
        if (!row) continue;
        const bool shown = i < standings.size();
        row->gameObject().SetActive(shown);
        if (shown) row->Show(static_cast<int>(i) + 1, standings[i], atlas);
    }
}

RankItem& BuildRankItem(UiBuilder& b, engine::RectTransform& row, float height) {
    using engine::TextAnchor;
    const float k = height / 84.0f; // the HUD's row is the measure
    // Rounds to the nearest whole size: at height 70, 44 becomes 36.67 and then 37.
    auto font = [k](float size) { return static_cast<int>(size * k + 0.5f); };
    b.Sprite(row, "Panel", kBarColor);
    auto& item = row.gameObject().AddComponent<RankItem>();
    engine::RectTransform& pos = b.Rect(row, "Position", {0, 0}, {0, 1}, {0, 0.5f}, {16 * k, 0}, {70 * k, 0});
    item.rankPosition = &b.Text(pos, font(48), TextAnchor::MiddleLeft, kGoldColor);
    engine::RectTransform& icon = b.Rect(row, "Icon", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {90 * k, 0}, {64 * k, 64 * k});
    item.playerIcon = &b.Sprite(icon, "Circle", engine::Color::white());
    // The face: eye whites, then pupils and a grin, lined up with the disc under them.
    engine::RectTransform& face = b.Stretch(icon, "Face");
    b.Sprite(face, "Eyes", engine::Color::white());
    engine::RectTransform& pupils = b.Stretch(face, "Pupils");
    b.Sprite(pupils, "Pupils", kPupilColor);
    // Eyes and pupils both hang under this object, so Show switches the whole face with one call.
    item.iconFace = &face;
    engine::RectTransform& player = b.Rect(row, "Name", {0, 0}, {1, 1}, {0, 0.5f}, {170 * k, 0}, {-290 * k, 0});
    item.playerName = &b.Text(player, font(44), TextAnchor::MiddleLeft);
    engine::RectTransform& points = b.Rect(row, "Points", {1, 0}, {1, 1}, {1, 0.5f}, {-16 * k, 0}, {110 * k, 0});
    item.totalShots = &b.Text(points, font(48), TextAnchor::MiddleRight);
    return item;
}

} // namespace Pobbin::Game::UI
