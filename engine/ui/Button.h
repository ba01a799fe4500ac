#pragma once
/// A clickable element: calls `onClick` when a press is released over it. Put it on an object
/// with a raycast-target graphic (usually its background Image).
#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Component, public IPointerClickHandler {
public:
    /// False: clicks are ignored.
    bool interactable = true;
    UiEvent<> onClick;

    void OnPointerClick(const PointerEventData& eventData) override;
};

} // namespace engine
