#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace engine {

namespace {

template <class H> bool HasHandler(const GameObject& go) {
    for (const auto& c : go.components())
        if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

/// The object that handles H: the start object or its nearest ancestor with a live handler.
template <class H> GameObject* FindHandler(GameObject* start) {
    for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent())
        if (HasHandler<H>(t->gameObject())) return &t->gameObject();
    return nullptr;
}

/// Calls every enabled H of `go`. The handlers are gathered first, so one that adds or
/// destroys components does not upset the walk; one destroyed meanwhile is skipped.
template <class H, class Fn> void Execute(GameObject* go, Fn&& call) {
    if (!go) return;
    constexpr int kMax = 8;
    Ref<Component> found[kMax];
    int n = 0;
    for (const auto& c : go->components())
        if (n < kMax && dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) found[n++] = c.get();
    for (int i = 0; i < n; ++i)
        if (Component* c = found[i].Get(); c && c->isActiveAndEnabled()) call(*dynamic_cast<H*>(c));
}

} // namespace

float EventSystem::DragThresholdPixels() const {
    const float dpi = Screen::dpi() > 0 ? Screen::dpi() : kReferenceDpi;
    return std::max(1.0f, pixelDragThreshold * dpi / kReferenceDpi);
}

Vector2 EventSystem::TouchToScreen(float nx, float ny, int width, int height) {
    return {nx * static_cast<float>(width), (1.0f - ny) * static_cast<float>(height)};
}

EventSystem::Slot* EventSystem::Find(int id) {
    for (Slot& s : _slots)
        if (s.active && s.data.pointerId == id) return &s;
    return nullptr;
}
const EventSystem::Slot* EventSystem::Find(int id) const {
    for (const Slot& s : _slots)
        if (s.active && s.data.pointerId == id) return &s;
    return nullptr;
}

const PointerEventData* EventSystem::pointer(int id) const {
    const Slot* s = Find(id);
    return s ? &s->data : nullptr;
}

GameObject* EventSystem::Raycast(Vector2 screen) {
    return _ui.Raycast(screen);
}

void EventSystem::PointerDown(int id, Vector2 screen) {
    // A second press of a pointer that never reported its release ends the first one.
    if (Slot* old = Find(id)) PointerUp(id, old->data.position);
    Slot* slot = nullptr;
    for (Slot& s : _slots)
        if (!s.active) {
            slot = &s;
            break;
        }
    if (!slot) {
        Log::Warning("UI: more than " + std::to_string(kMaxPointers) + " pointers down; press ignored");
        return;
    }
    *slot = Slot{};
    slot->active = true;
    slot->eligibleForClick = true;
    slot->data.pointerId = id;
    slot->data.position = screen;
    slot->data.pressPosition = screen;
    slot->data.pressTime = Time::unscaledTime();

    GameObject* hit = Raycast(screen);
    GameObject* pressed = FindHandler<IPointerDownHandler>(hit);
    slot->drag = FindHandler<IDragHandler>(hit);
    if (pressed) {
        slot->press = pressed;
        const PointerEventData data = slot->data;
        Execute<IPointerDownHandler>(pressed, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    } else {
        slot->press = FindHandler<IPointerClickHandler>(hit);
    }
}

void EventSystem::PointerMove(int id, Vector2 screen) {
    Slot* slot = Find(id);
    if (!slot) return; // a mouse moving with no button down
    const Vector2 delta = screen - slot->data.position;
    if (delta.x == 0 && delta.y == 0) return;
    slot->data.delta = delta;
    slot->data.position = screen;
    GameObject* drag = slot->drag.Get();
    if (!drag) return;
    if (!slot->data.dragging) {
        const float t = DragThresholdPixels();
        if ((screen - slot->data.pressPosition).sqrMagnitude() < t * t) return;
        slot->data.dragging = true;
        const PointerEventData data = slot->data;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        slot = Find(id); // a handler may have released the pointer
        if (!slot || !(drag = slot->drag.Get())) return;
    }
    // Another element's drag takes the press over: the pressed one is let go, with no click.
    if (GameObject* pressed = slot->press.Get(); pressed && pressed != drag) {
        slot->press.Reset();
        slot->eligibleForClick = false;
        const PointerEventData data = slot->data;
        Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        slot = Find(id);
        if (!slot || !(drag = slot->drag.Get())) return;
    }
    const PointerEventData data = slot->data;
    Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::PointerUp(int id, Vector2 screen) {
    if (!Find(id)) return;
    PointerMove(id, screen); // the release point counts as the last move
    Slot* slot = Find(id);
    if (!slot) return;
    // Copy out and free the slot first, so a handler may press again.
    const Slot ended = *slot;
    *slot = Slot{};
    const PointerEventData data = ended.data;

    GameObject* pressed = ended.press.Get();
    GameObject* hit = Raycast(screen);
    GameObject* clickTarget = FindHandler<IPointerClickHandler>(hit);
    if (pressed) Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    if (pressed && ended.eligibleForClick && pressed == clickTarget && ended.press.Get())
        Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    if (ended.data.dragging)
        if (GameObject* drag = ended.drag.Get())
            Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
}

void EventSystem::ReleaseAll() {
    for (Slot& s : _slots)
        if (s.active) PointerUp(s.data.pointerId, s.data.position);
}

} // namespace engine
