/*
 * Defines the hub's event slots and the lock-free stack on which replaced handler lists wait to be
 * freed. A change to an event adds its old list with Push, and the next outermost raise takes the
 * whole stack and deletes it in Collect.
 */
#include "game/core/EventsManager.h"

constinit std::atomic<EventsManager::Retired::Node*> EventsManager::Retired::_head{nullptr};
constinit std::atomic<int> EventsManager::Retired::_depth{0};
constinit std::mutex EventsManager::Retired::changes;

void EventsManager::Retired::Push(Node* node) noexcept {
    Node* head = _head.load(std::memory_order_relaxed);
    do {
        // Set again on each pass, because a failed exchange loads the current top into `head`. The
        // release order makes this link visible to the acquire in Collect.
        node->nextRetired = head;
    } while (!_head.compare_exchange_weak(head, node, std::memory_order_release, std::memory_order_relaxed));
}

void EventsManager::Retired::Collect() noexcept {
    // Detaches the whole chain in one step; lists pushed from now on wait for a later call.
    Node* node = _head.exchange(nullptr, std::memory_order_acquire);
    while (node) {
        // Read before the delete, which destroys the link.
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
