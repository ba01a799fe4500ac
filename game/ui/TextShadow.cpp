/*
 * Pulls the label's state into the Text on this object, writing only what differs.
 */
#include "game/ui/TextShadow.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace Pobbin::Game::UI {

void TextShadow::Follow() {
    const engine::Text* label = source.Get();
    engine::Text* shadow = GetComponent<engine::Text>();
    if (!label || !shadow) return;
    if (shadow->text() != label->text()) shadow->SetText(label->text());
    // The label's own switch and its object's can each hide the shadow.
    const bool shown = label->enabled() && label->gameObject().activeSelf();
    if (shadow->enabled() != shown) shadow->SetEnabled(shown);
}

} // namespace Pobbin::Game::UI
