/*
 * Holds one level number and uses it twice: as the label's text in Setup and as the argument
 * SelectLevel passes to the game director. ReDraw switches the entry to its unlocked look and
 * makes the button respond, without touching the number.
 */
#include "game/ui/LevelSelector.h"

#include "engine/core/GameObject.h"
#include "game/ui/widgets/FlexibleUIButton.h"
#include "engine/ui/Image.h"
#include "game/core/GameDirector.h"
#include "game/ui/AtlasManager.h"

#include <charconv>

namespace Pobbin::Game::UI {

namespace {
void SetActive(engine::Component* c, bool on) {
    if (c) c->gameObject().SetActive(on);
}
} // namespace

void LevelSelector::Setup(int level) {
    _level = level;
    char buffer[16];
    // A 32-bit int needs at most 11 characters with its sign, so 16 are enough and the error code
    // goes unread. to_chars writes no terminating zero, hence the explicit length below.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, level).ptr;
    levelText.Set(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

void LevelSelector::ReDraw() {
    SetActive(lockIcon.Get(), false);
    SetActive(lockedBack.Get(), false);
    levelText.SetActive(true);
    SetActive(unlockedBack.Get(), true);
    if (UITools::FlexibleUIButton* button = levelButton.Get()) button->interactable = true;
    const AtlasManager* atlas = AtlasManager::instance;
    for (const engine::Ref<engine::Image>& star : starList) {
        engine::Image* image = star.Get();
        if (!image) continue;
        image->gameObject().SetActive(true);
        image->SetSprite(atlas ? atlas->GetSprite(Structs::AtlasType::UI, "StarMain") : nullptr);
    }
}

void LevelSelector::SelectLevel() {
    if (GameDirector::instance) GameDirector::instance->StartGameAtLevel(_level);
}

} // namespace Pobbin::Game::UI
