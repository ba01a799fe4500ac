/*
 * Builds UI scene objects in a world and hands back references to their rects. CreateCanvas starts
 * from a parentless CreateUiObject, then adds the scaler, canvas and raycaster to the same object.
 */
#include "engine/ui/UiObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"

namespace engine {

RectTransform& CreateUiObject(World& world, std::string name, RectTransform* parent) {
    // The null test comes first because a missing parent has no transform to take.
    GameObject& go = world.CreateObject(std::move(name), parent ? &parent->transform() : nullptr);
    return go.AddComponent<RectTransform>();
}

RectTransform& CreateCanvas(World& world, std::string name, float match, int sortingOrder) {
    RectTransform& rt = CreateUiObject(world, std::move(name));
    auto& scaler = rt.gameObject().AddComponent<CanvasScaler>();
    scaler.SetMatchWidthOrHeight(match);
    rt.gameObject().AddComponent<Canvas>().SetSortingOrder(sortingOrder);
    rt.gameObject().AddComponent<GraphicRaycaster>();
    return rt;
}

} // namespace engine
