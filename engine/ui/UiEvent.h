#pragma once
/// A list of listeners called in order (a button's click, a slider's value change). Listeners
/// may be added or removed while it is being invoked: additions wait for the next invoke,
/// removals take effect at once (the running listener finishes safely).
#include <functional>
#include <vector>

namespace engine {

template <class... Args> class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        (_invoking ? _pending : _listeners).push_back({++_nextId, std::move(listener), false});
        return _nextId;
    }
    void RemoveListener(int id) {
        for (auto* list : {&_listeners, &_pending})
            for (auto& l : *list)
                if (l.id == id) l.removed = true;
        Compact();
    }
    void RemoveAllListeners() {
        for (auto* list : {&_listeners, &_pending})
            for (auto& l : *list)
                l.removed = true;
        Compact();
    }
    int listenerCount() const {
        int n = 0;
        for (auto* list : {&_listeners, &_pending})
            for (auto& l : *list)
                n += l.removed ? 0 : 1;
        return n;
    }
    void Invoke(Args... args) {
        ++_invoking;
        for (size_t i = 0; i < _listeners.size(); ++i)
            if (!_listeners[i].removed) _listeners[i].fn(args...);
        if (--_invoking == 0) Compact();
    }

private:
    struct Entry {
        int id;
        Listener fn;
        bool removed;
    };
    void Compact() {
        if (_invoking) return;
        std::erase_if(_listeners, [](const Entry& e) { return e.removed; });
        for (auto& p : _pending)
            if (!p.removed) _listeners.push_back(std::move(p));
        _pending.clear();
    }
    std::vector<Entry> _listeners;
    std::vector<Entry> _pending;
    int _nextId = 0;
    int _invoking = 0;
};

} // namespace engine
