#pragma once
/// The pointer events a UI component can receive: implement the interface on a component of the
/// object that should get the event. The event system looks for a handler from the object the
/// pointer hit up through its parents and delivers to every enabled component of the first
/// object that has one. The record is valid only during the call.
#include "engine/ui/PointerEventData.h"

namespace engine {

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

/// Sent to the object that received the press, wherever the pointer is released.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

/// Sent when a press is released over the object that received it, unless a drag of another
/// object took the press over.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

/// Sent once the pointer has moved past the drag threshold from where it was pressed.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};

/// Sent for every move of a dragging pointer (including the one that began the drag).
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};

} // namespace engine
