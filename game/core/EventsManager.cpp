/*
 * Gives the event slots their storage and turns each Cast call into a raise of the matching slot,
 * passing the payload on as it came. It also holds the stack where replaced handler lists wait:
 * Push adds to it without a lock and Collect empties it in one step. A change to an event pushes
 * the old list there, and a later raise that begins at depth zero frees it before walking its own
 * list.
 */
#include "game/core/EventsManager.h"

constinit std::atomic<EventsManager::Retired::Node*> EventsManager::Retired::_head{nullptr};
// Counts nested raises, as when a handler casts another event. While it is above zero an outer
// raise may still be walking a replaced list, so nothing is freed.
constinit std::atomic<int> EventsManager::Retired::_depth{0};
constinit std::mutex EventsManager::Retired::changes;

void EventsManager::Retired::Push(Node* node) noexcept {
    Node* head = _head.load(std::memory_order_relaxed);
    do {
        // A failed exchange writes the head it found into `head`, so the link has to be set again
        // on every turn.
        node->nextRetired = head;
    } while (!_head.compare_exchange_weak(head, node, std::memory_order_release, std::memory_order_relaxed));
}

void EventsManager::Retired::Collect() noexcept {
    // Takes the whole stack at once; a node pushed after this lands on an empty head and waits for
    // a later collection. Acquire pairs with the release in Push, so the links read below are
    // complete.
    Node* node = _head.exchange(nullptr, std::memory_order_acquire);
    while (node) {
        // The link lives inside the node, so it is read before the delete.
        Node* next = node->nextRetired;
        delete node;
        node = next;
    }
}

// Constant-initialised: the slots exist before any static constructor can subscribe.
constinit EventsManager::ActionEvent EventsManager::OnUpdate;
constinit EventsManager::ActionEvent EventsManager::OnFixedUpdate;
constinit EventsManager::ActionEvent EventsManager::OnLateUpdate;
constinit EventsManager::ActionEventPointer EventsManager::OnTap;
constinit EventsManager::ActionEventPointer EventsManager::OnPress;
constinit EventsManager::ActionEventPointer EventsManager::OnRelease;
constinit EventsManager::ActionEventPointer EventsManager::OnDrag;
constinit EventsManager::ActionEventInt EventsManager::OnPlayerThrow;
constinit EventsManager::ActionEventInt EventsManager::OnPlayerMoving;
constinit EventsManager::ActionEventInt EventsManager::OnPlayerStop;
constinit EventsManager::ActionEventInt EventsManager::OnPlayerReachGoal;
constinit EventsManager::ActionEvent EventsManager::OnChangeSound;
constinit EventsManager::ActionEvent EventsManager::OnChangeLanguage;
constinit EventsManager::ActionEvent EventsManager::OnCloseInterstitial;
constinit EventsManager::ActionEventInt EventsManager::OnGoldUpdated;
constinit EventsManager::ActionEventBoolString EventsManager::OnEndPurchasing;

void EventsManager::CastUpdate() {
    OnUpdate.Raise();
}
void EventsManager::CastFixedUpdate() {
    OnFixedUpdate.Raise();
}
void EventsManager::CastLateUpdate() {
    OnLateUpdate.Raise();
}
void EventsManager::CastOnTap(const engine::PointerEventData& pointer) {
    OnTap.Raise(pointer);
}
void EventsManager::CastOnPress(const engine::PointerEventData& pointer) {
    OnPress.Raise(pointer);
}
void EventsManager::CastOnRelease(const engine::PointerEventData& pointer) {
    OnRelease.Raise(pointer);
}
void EventsManager::CastOnDrag(const engine::PointerEventData& pointer) {
    OnDrag.Raise(pointer);
}
void EventsManager::CastPlayerThrow(int id) {
    OnPlayerThrow.Raise(id);
}
void EventsManager::CastPlayerMoving(int id) {
    OnPlayerMoving.Raise(id);
}
void EventsManager::CastPlayerStop(int id) {
    OnPlayerStop.Raise(id);
}
void EventsManager::CastPlayerReachGoal(int id) {
    OnPlayerReachGoal.Raise(id);
}
void EventsManager::CastChangeSound() {
    OnChangeSound.Raise();
}
void EventsManager::CastChangeLanguage() {
    OnChangeLanguage.Raise();
}
void EventsManager::CastCloseInterstitial() {
    OnCloseInterstitial.Raise();
}
void EventsManager::CastGoldUpdated(int delta) {
    OnGoldUpdated.Raise(delta);
}
// `text` travels by reference down to the handlers; one that needs it after the call must copy it.
void EventsManager::CastEndPurchasing(bool success, const std::string& text) {
    OnEndPurchasing.Raise(success, text);
}
