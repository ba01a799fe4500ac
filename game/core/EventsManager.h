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
/// Each event's list is immutable: (un)subscribing builds a new list and installs it with a
/// compare-and-swap loop, so it may happen from any thread and from inside a handler. A raise
/// works on the list the event held when the raise began; changes made during it take effect
/// from the next raise. A raise reads the slot once and allocates nothing. Raising happens on
/// the main thread. The hub catches nothing: an exception thrown by a handler reaches the
/// raiser and the handlers after it are not called for that raise.
#include "engine/ui/PointerEventData.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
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

    /// One event slot: an immutable, ordered list of handlers, or nothing when empty.
    /// Lives for the whole run; never cleared as a whole.
    template <class... Args> class Event {
    public:
        using HandlerType = Handler<Args...>;

        constexpr Event() noexcept = default;
        Event(const Event&) = delete;
        Event& operator=(const Event&) = delete;

        /// Appends (object, fn). The same pair may be subscribed more than once; it is then
        /// called once per subscription.
        template <class T, class F> void Subscribe(T* object, F fn) { Subscribe(HandlerType(object, fn)); }
        void Subscribe(void (*fn)(Args...)) { Subscribe(HandlerType(fn)); }
        void Subscribe(const HandlerType& handler) {
            std::shared_ptr<const List> current = _slot.load(std::memory_order_acquire);
            std::shared_ptr<const List> next;
            do {
                auto list = std::make_shared<List>();
                if (current) {
                    list->reserve(current->size() + 1);
                    *list = *current;
                }
                list->push_back(handler);
                next = std::move(list);
            } while (!_slot.compare_exchange_weak(current, next, std::memory_order_acq_rel,
                                                  std::memory_order_acquire));
        }

        /// Removes the last subscription equal to (object, fn); nothing if there is none.
        template <class T, class F> void Unsubscribe(T* object, F fn) {
            Unsubscribe(HandlerType(object, fn));
        }
        void Unsubscribe(void (*fn)(Args...)) { Unsubscribe(HandlerType(fn)); }
        void Unsubscribe(const HandlerType& handler) {
            std::shared_ptr<const List> current = _slot.load(std::memory_order_acquire);
            std::shared_ptr<const List> next;
            do {
                if (!current) return;
                std::size_t i = current->size();
                while (i > 0 && !((*current)[i - 1] == handler))
                    --i;
                if (i == 0) return;
                next.reset();
                if (current->size() > 1) {
                    auto list = std::make_shared<List>();
                    list->reserve(current->size() - 1);
                    list->insert(list->end(), current->begin(), current->begin() + (i - 1));
                    list->insert(list->end(), current->begin() + i, current->end());
                    next = std::move(list);
                }
            } while (!_slot.compare_exchange_weak(current, next, std::memory_order_acq_rel,
                                                  std::memory_order_acquire));
        }

        /// Calls every subscription of the list held now, in order. Game code raises through
        /// EventsManager's Cast operations.
        void Raise(Args... args) const {
            // The local copy keeps the list alive even if it is replaced during the raise.
            const std::shared_ptr<const List> list = _slot.load(std::memory_order_acquire);
            if (!list) return;
            for (const HandlerType& h : *list)
                h(args...);
        }

        /// Number of subscriptions now; for diagnostics and tests.
        std::size_t Count() const {
            const auto list = _slot.load(std::memory_order_acquire);
            return list ? list->size() : 0;
        }

    private:
        using List = std::vector<HandlerType>;
        std::atomic<std::shared_ptr<const List>> _slot;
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

    static void CastUpdate();
    static void CastFixedUpdate();
    static void CastLateUpdate();
    static void CastOnTap(const engine::PointerEventData& pointer);
    static void CastOnPress(const engine::PointerEventData& pointer);
    static void CastOnRelease(const engine::PointerEventData& pointer);
    static void CastOnDrag(const engine::PointerEventData& pointer);
    static void CastPlayerThrow(int id);
    static void CastPlayerMoving(int id);
    static void CastPlayerStop(int id);
    static void CastPlayerReachGoal(int id);
    static void CastChangeSound();
    static void CastChangeLanguage();
    static void CastCloseInterstitial();
    static void CastGoldUpdated(int delta);
    static void CastEndPurchasing(bool success, const std::string& text);
};
