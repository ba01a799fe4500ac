/*
 * Offers the levels after the tutorial, which takes index 0 of the level progression. Setup binds
 * entries to level numbers and switches off the surplus; Show redraws the same range of entries,
 * so Setup has to run first.
 */
#include "game/ui/PanelLevelSelector.h"

#include "engine/core/GameObject.h"
#include "game/core/GameInfoManager.h"
#include "game/core/GameManager.h"
#include "game/ui/LevelSelector.h"

#include <charconv>

namespace Pobbin::Game::UI {

namespace {
int LevelCount() {
    return GameInfoManager::instance ? static_cast<int>(GameInfoManager::instance->levelProgression.levels.size())
                                     : 0;
}
} // namespace

void PanelLevelSelector::Setup() {
    const int levels = LevelCount();
    for (size_t i = 0; i < levelList.size(); ++i) {
        LevelSelector* entry = levelList[i].Get();
        if (!entry) continue;
        // With 6 levels, entries 0 to 4 get levels 1 to 5 and entry 5 onwards is switched off. A
        // count of 0 makes the limit -1, so no entry is offered.
        if (static_cast<int>(i) < levels - 1)
            entry->Setup(static_cast<int>(i) + 1);
        else
            entry->gameObject().SetActive(false);
    }
}

void PanelLevelSelector::Show(float delay) {
    const int levels = LevelCount();
    for (int i = 1; i <= static_cast<int>(levelList.size()); ++i)
        if (i < levels)
            if (LevelSelector* entry = levelList[static_cast<size_t>(i - 1)].Get()) entry->ReDraw();
    char buffer[16] = {'/'};
    // to_chars writes no terminator, so the text's length comes from the returned end pointer and
    // includes the slash already in buffer[0]. With 6 levels the number is 5 times ScoreMultiply.
    const auto end = std::to_chars(buffer + 1, buffer + sizeof buffer, GameManager::ScoreMultiply * (levels - 1)).ptr;
    stars.Set(std::string_view(buffer, static_cast<size_t>(end - buffer)));
    PanelTransitions::Show(delay);
}

} // namespace Pobbin::Game::UI
