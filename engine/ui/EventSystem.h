#pragma once
/// Turns pointer input (mouse and fingers alike) into UI events on the elements under it.
///
/// The app feeds it screen positions in pixels (origin bottom-left, y up). A press goes to the
/// topmost raycast-target element under the pointer (the handler found from it up through its
/// parents); moving past the drag threshold begins a drag of the element that handles drags;
/// the release goes to the pressed element and is a click when it happens over that element
/// and no other element's drag took the press over. Up to `kMaxPointers` pointers at once.
/// Main thread; handlers run inside these calls.
#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerEventData.h"

#include <array>

namespace engine {

class GameObject;
class UiSystem;

class EventSystem {
public:
    static constexpr int kMaxPointers = 10;
    /// Dots per inch at which `pixelDragThreshold` is meant.
    static constexpr float kReferenceDpi = 160.0f;

    explicit EventSystem(UiSystem& ui) : _ui(ui) {}
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    /// Distance a press must move before it becomes a drag, pixels at 160 dpi.
    float pixelDragThreshold = 10.0f;
    /// The threshold on this screen: scaled by its density, at least one pixel.
    float DragThresholdPixels() const;

    void PointerDown(int pointerId, Vector2 screen);
    void PointerMove(int pointerId, Vector2 screen);
    void PointerUp(int pointerId, Vector2 screen);
    /// Releases every pointer where it is (the app lost focus or went to the background).
    void ReleaseAll();

    /// The topmost element the pointer would hit at `screen`, or null.
    GameObject* Raycast(Vector2 screen);
    bool IsPointerDown(int pointerId) const { return Find(pointerId) != nullptr; }
    /// The record of a pressed pointer, or null when it is up.
    const PointerEventData* pointer(int pointerId) const;

    /// A touch position given as fractions of the screen (0..1, origin top-left, as SDL reports
    /// fingers) in pixels with the origin at the bottom-left and y up.
    static Vector2 TouchToScreen(float nx, float ny, int screenWidth, int screenHeight);

private:
    struct Slot {
        bool active = false;
        bool eligibleForClick = false;
        PointerEventData data;
        Ref<GameObject> press;
        Ref<GameObject> drag;
    };
    Slot* Find(int pointerId);
    const Slot* Find(int pointerId) const;

    UiSystem& _ui;
    std::array<Slot, kMaxPointers> _slots{};
};

} // namespace engine
