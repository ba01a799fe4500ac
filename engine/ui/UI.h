#pragma once
/// The UI module in one include: canvases with a reference-resolution scaler, rect transforms,
/// canvas groups, images, text labels, buttons, sliders, the pointer event system with its
/// handler interfaces, scripted pointer input, the generated UI sprites and the draw list the
/// renderer consumes.
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiObject.h"
#include "engine/ui/UiSprites.h"
#include "engine/ui/UiSystem.h"
