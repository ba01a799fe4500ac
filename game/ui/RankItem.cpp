/*
 * Fills one ranking row from plain values, skipping whichever label or image is not assigned.
 */
#include "game/ui/RankItem.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <charconv>

namespace Pobbin::Game::UI {

namespace {

void WriteNumber(engine::Text* label, int value) {
    if (!label) return;
    // Room for the longest 32-bit int, "-2147483648", at 11 characters. to_chars writes no
    // terminator, so the length comes from its end pointer.
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    label->SetText(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

} // namespace

void RankItem::Setup(int position, std::string_view name, std::shared_ptr<engine::Sprite> icon, int score) {
    WriteNumber(rankPosition.Get(), position);
    if (engine::Text* label = playerName.Get()) label->SetText(name);
    WriteNumber(totalShots.Get(), score);
    if (engine::Image* image = playerIcon.Get(); image && icon) image->SetSprite(std::move(icon));
}

} // namespace Pobbin::Game::UI
