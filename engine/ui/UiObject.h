#pragma once
/// Shorthand for building UI trees in code: a scene object with a RectTransform under a parent.
#include "engine/ui/RectTransform.h"

#include <string>

namespace engine {

class World;

/// Creates an object named `name` under `parent` (a root object when null) with a
/// RectTransform, and returns that rect. The world owns the object.
RectTransform& CreateUiObject(World& world, std::string name, RectTransform* parent = nullptr);

/// A root object with a Canvas, a CanvasScaler matching `matchWidthOrHeight` against the
/// 1080 x 1920 reference and a GraphicRaycaster; returns the canvas's rect.
RectTransform& CreateCanvas(World& world, std::string name, float matchWidthOrHeight = 0.0f,
                            int sortingOrder = 0);

} // namespace engine
