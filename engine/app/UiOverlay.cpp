/*
 * Copies the quads of each root canvas into the overlay list, in canvas and then quad order, after
 * bringing the draw lists up to date; without a UiSystem it adds nothing.
 */
#include "engine/app/UiOverlay.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void UiOverlay::BuildOverlay(OverlayList& list, int, int) {
    UiSystem* ui = _world.GetSystem<UiSystem>();
    if (!ui) return;
    ui->BuildDrawLists(); // no work when nothing changed
    for (const Canvas* canvas : ui->rootCanvases())
        for (const UiQuad& q : canvas->drawList().quads) {
            // Glyphs and plain quads share this turn, so both rotate by the same rule.
            const OverlayTurn turn{q.rotation, q.origin};
            if (q.outlinedGlyph)
                list.AddOutlinedGlyph(q.rect, q.texture, q.color, q.uv, q.outlineColor, q.outlineWidth, turn);
            else
                list.AddQuad(q.rect, q.texture, q.color, q.uv, turn);
        }
}

} // namespace engine
