/*
 * Marks the object's rect for a new layout whenever raycasting is switched on or off.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void GraphicRaycaster::Mark() {
    if (auto* rt = GetComponent<RectTransform>()) rt->SetDirty();
}

} // namespace engine
