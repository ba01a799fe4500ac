#pragma once
/// The game's event hub: components notify each other through its static events without
/// holding references to one another.
///
/// A subscription is the pair (subscriber object, member function). Subscribe appends one;
/// Unsubscribe with an equal pair removes the last matching one. Raising calls every
/// subscription in subscription order with the payload unchanged. Components subscribe when
/// enabled and unsubscribe with the same handlers when disabled:
///
///     void GameDirector::OnEnable() { EventsManager::OnUpdate.Subscribe(this, &GameDirector::DoUpdate); }
///     void GameDirector::OnDisable() { EventsManager::OnUpdate.Unsubscribe(this, &GameDirector::DoUpdate); }
///
/// Each event's list is immutable: (un)subscribing builds a new list and swaps it in
/// atomically, so it may happen from any thread and from inside a handler. A raise
/// works on the list the event held when the raise began; changes made during it take effect
/// from the next raise. A raise reads the slot once and allocates nothing. Raising happens on
/// the main thread. The hub catches nothing: an exception thrown by a handler reaches the
/// raiser and the handlers after it are not called for that raise.
#include "engine/ui/PointerEventData.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class EventsManager {
public:
    /// One subscription: a subscriber object and a handler bound to it. Two handlers are equal
    /// when they name the same object and the same function. Trivially copyable; the object is
    /// not owned and must outlive the subscription.
    template <class... Args> class Handler {
    public:
        /// `fn` called on `object`. Virtual functions dispatch on the object's dynamic type.
        template <class T, class U>
        requires std::is_base_of_v<U, T> Handler(T* object, void (U::*fn)(Args...))
        noexcept : _object(static_cast<U*>(object)), _invoke(&InvokeMember<U, decltype(fn)>) {
            StoreFunction(fn);
        }
        template <class T, class U>
        requires std::is_base_of_v<U, T> Handler(const T* object, void (U::*fn)(Args...) const)
        noexcept
            : _object(const_cast<U*>(static_cast<const U*>(object))),
              _invoke(&InvokeMember<const U, decltype(fn)>) {
            StoreFunction(fn);
        }
        /// A free function; its subscriber object is none.
        explicit Handler(void (*fn)(Args...)) noexcept : _object(nullptr), _invoke(&InvokeFree) {
            StoreFunction(fn);
        }

        void operator()(Args... args) const { _invoke(*this, std::forward<Args>(args)...); }

        bool operator==(const Handler& o) const noexcept {
            return _object == o._object && _invoke == o._invoke &&
                   std::memcmp(_function, o._function, sizeof _function) == 0;
        }

    private:
        // Large enough for a member-function pointer of any class under the Itanium ABI.
        static constexpr std::size_t kFunctionBytes = 2 * sizeof(void*);
        using Invoke = void (*)(const Handler&, Args...);

        template <class F> void StoreFunction(F fn) noexcept {
            static_assert(sizeof(F) <= kFunctionBytes && std::is_trivially_copyable_v<F>);
            std::memcpy(_function, &fn, sizeof fn);
        }
        template <class F> F LoadFunction() const noexcept {
            F fn;
            std::memcpy(&fn, _function, sizeof fn);
            return fn;
        }
        template <class U, class F> static void InvokeMember(const Handler& h, Args... args) {
            (static_cast<U*>(h._object)->*h.template LoadFunction<F>())(std::forward<Args>(args)...);
        }
        static void InvokeFree(const Handler& h, Args... args) {
            h.template LoadFunction<void (*)(Args...)>()(std::forward<Args>(args)...);
        }

        void* _object;
        Invoke _invoke; // also tells handlers of different classes apart
        alignas(void*) unsigned char _function[kFunctionBytes] = {};
    };

    /// Lists replaced while a raise may still be walking them wait here, shared by every event,
    /// and are freed at the start of the next outermost raise, when no raise is running.
    class Retired {
    public:
        struct Node {
            virtual ~Node() = default;
            Node* nextRetired = nullptr;
        };
        /// Hands `node` over; any thread.
        static void Push(Node* node) noexcept;
        /// Held by every change of any event's list.
        static constinit std::mutex changes;
        /// Marks a raise in progress for its scope (also when a handler throws); the outermost
        /// raise first frees what waits, as no raise can still be walking it. Only the raising
        /// thread writes the depth, so one plain load and two stores suffice: no read-modify-write.
        struct Scope {
            Scope() noexcept : _outer(_depth.load(std::memory_order_relaxed)) {
                if (_outer == 0 && _head.load(std::memory_order_relaxed)) [[unlikely]]
                    Collect();
                _depth.store(_outer + 1, std::memory_order_relaxed);
            }
            ~Scope() { _depth.store(_outer, std::memory_order_relaxed); }
            Scope(const Scope&) = delete;
            Scope& operator=(const Scope&) = delete;

        private:
            int _outer;
        };

    private:
        [[gnu::cold, gnu::noinline]] static void Collect() noexcept;
        static constinit std::atomic<Node*> _head;
        static constinit std::atomic<int> _depth;
    };

    /// One event slot: an immutable, ordered list of handlers, or nothing when empty.
    /// Lives for the whole run; never cleared as a whole.
    ///
    /// A raise is one acquire load of the slot and a walk of the list it found. A change builds
    /// the next list and swaps it in atomically; the list it replaced is retired, not freed, so
    /// a raise running meanwhile keeps a valid list. Raises happen on one thread
    /// (the main thread): the outermost raise frees retired lists before it reads its slot.
    template <class... Args> class Event {
    public:
        using HandlerType = Handler<Args...>;

        constexpr Event() noexcept = default;
        Event(const Event&) = delete;
        Event& operator=(const Event&) = delete;
        // Leaves the slot empty, so a subscriber torn down later at exit finds nothing to remove.
        ~Event() { delete _slot.exchange(nullptr, std::memory_order_acq_rel); }

        /// Appends (object, fn). The same pair may be subscribed more than once; it is then
        /// called once per subscription.
        template <class T, class F> void Subscribe(T* object, F fn) { Subscribe(HandlerType(object, fn)); }
        void Subscribe(void (*fn)(Args...)) { Subscribe(HandlerType(fn)); }
        void Subscribe(const HandlerType& handler) {
            Replace([&](const List* current) {
                auto next = std::make_unique<List>();
                next->items.reserve((current ? current->items.size() : 0) + 1);
                if (current) next->items = current->items;
                next->items.push_back(handler);
                return Change{true, std::move(next)};
            });
        }

        /// Removes the last subscription equal to (object, fn); nothing if there is none.
        template <class T, class F> void Unsubscribe(T* object, F fn) {
            Unsubscribe(HandlerType(object, fn));
        }
        void Unsubscribe(void (*fn)(Args...)) { Unsubscribe(HandlerType(fn)); }
        void Unsubscribe(const HandlerType& handler) {
            Replace([&](const List* current) {
                if (!current) return Change{false, nullptr};
                const auto& items = current->items;
                std::size_t i = items.size();
                while (i > 0 && !(items[i - 1] == handler))
                    --i;
                if (i == 0) return Change{false, nullptr};
                if (items.size() == 1) return Change{true, nullptr}; // the slot becomes empty
                auto next = std::make_unique<List>();
                next->items.reserve(items.size() - 1);
                next->items.insert(next->items.end(), items.begin(), items.begin() + (i - 1));
                next->items.insert(next->items.end(), items.begin() + i, items.end());
                return Change{true, std::move(next)};
            });
        }

        /// Calls every subscription of the list held now, in order. Game code raises through
        /// EventsManager's Cast operations.
        void Raise(Args... args) const {
            const Retired::Scope raising;
            const List* list = _slot.load(std::memory_order_acquire);
            if (!list) return;
            for (const HandlerType& h : list->items)
                h(args...);
        }

        /// Number of subscriptions now; for diagnostics and tests, on the raising thread or
        /// while no other thread changes the event.
        std::size_t Count() const {
            const List* list = _slot.load(std::memory_order_acquire);
            return list ? list->items.size() : 0;
        }

    private:
        struct List final : Retired::Node {
            std::vector<HandlerType> items;
        };
        struct Change {
            bool changed;
            std::unique_ptr<List> next; // null: the slot becomes empty
        };

        /// Builds the next list from the current one and swaps it in. Changes are serialised
        /// (they are rare), so the list a change reads is never retired under it; raises never
        /// wait for them.
        template <class Build> void Replace(Build build) {
            const std::lock_guard<std::mutex> changing(Retired::changes);
            List* current = _slot.load(std::memory_order_acquire);
            Change change = build(current);
            if (!change.changed) return;
            List* replaced = _slot.exchange(change.next.release(), std::memory_order_acq_rel);
            if (replaced) Retired::Push(replaced);
        }

        mutable std::atomic<List*> _slot{nullptr};
    };

    /// Callback shapes.
    using ActionEvent = Event<>;
    using ActionEventInt = Event<int>;
    using ActionEventPointer = Event<const engine::PointerEventData&>;
    using ActionEventBoolString = Event<bool, const std::string&>;

    EventsManager() = delete;

    // --- frame beat (raised by the application manager) --------------------------------------
    static ActionEvent OnUpdate;      ///< once per rendered frame
    static ActionEvent OnFixedUpdate; ///< once per physics step
    static ActionEvent OnLateUpdate;  ///< once after each frame's updates

    // --- pointer input (raised by the in-game HUD; positions and deltas in pixels) -------------
    static ActionEventPointer OnTap; ///< a short, small press; raised before OnRelease
    static ActionEventPointer OnPress;
    static ActionEventPointer OnRelease;
    static ActionEventPointer OnDrag;

    // --- gameplay notices (payload: the character id, 0 the player, 1.. the opponents) -----------
    static ActionEventInt OnPlayerThrow;
    static ActionEventInt OnPlayerMoving;
    static ActionEventInt OnPlayerStop;
    static ActionEventInt OnPlayerReachGoal;

    // --- settings, purchases, profile -------------------------------------------------------------
    static ActionEvent OnChangeSound;
    static ActionEvent OnChangeLanguage;
    static ActionEvent OnCloseInterstitial;
    static ActionEventInt OnGoldUpdated;          ///< change of the coin balance: new minus old
    static ActionEventBoolString OnEndPurchasing; ///< success flag, text

    static void CastUpdate() { OnUpdate.Raise(); }
    static void CastFixedUpdate() { OnFixedUpdate.Raise(); }
    static void CastLateUpdate() { OnLateUpdate.Raise(); }
    static void CastOnTap(const engine::PointerEventData& pointer) { OnTap.Raise(pointer); }
    static void CastOnPress(const engine::PointerEventData& pointer) { OnPress.Raise(pointer); }
    static void CastOnRelease(const engine::PointerEventData& pointer) { OnRelease.Raise(pointer); }
    static void CastOnDrag(const engine::PointerEventData& pointer) { OnDrag.Raise(pointer); }
    static void CastPlayerThrow(int id) { OnPlayerThrow.Raise(id); }
    static void CastPlayerMoving(int id) { OnPlayerMoving.Raise(id); }
    static void CastPlayerStop(int id) { OnPlayerStop.Raise(id); }
    static void CastPlayerReachGoal(int id) { OnPlayerReachGoal.Raise(id); }
    static void CastChangeSound() { OnChangeSound.Raise(); }
    static void CastChangeLanguage() { OnChangeLanguage.Raise(); }
    static void CastCloseInterstitial() { OnCloseInterstitial.Raise(); }
    static void CastGoldUpdated(int delta) { OnGoldUpdated.Raise(delta); }
    static void CastEndPurchasing(bool success, const std::string& text) { OnEndPurchasing.Raise(success, text); }
};
