#pragma once
/// The values the analytics services take: null, booleans, numbers and text, and the ordered
/// maps of them that travel with an event.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {
class Locale;
}

namespace engine::sdk {

/// One value; std::monostate is null.
using Value = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string>;

inline bool IsNull(const Value& value) {
    return std::holds_alternative<std::monostate>(value);
}

/// Makes `value` the text `text`, reusing its storage if it already holds text.
inline void AssignText(Value& value, std::string_view text) {
    if (auto* s = std::get_if<std::string>(&value))
        s->assign(text);
    else
        value.emplace<std::string>(text);
}

/// Appends the value's text form: numbers as `locale` writes them, booleans "True"/"False",
/// text unchanged, nothing for null.
void AppendText(std::string& out, const Value& value, const Locale& locale);
/// The same with the current locale.
void AppendText(std::string& out, const Value& value);
std::string ToText(const Value& value);

/// A map that keeps its entries in insertion order and refuses duplicate keys, like the
/// services' dictionaries. Clear keeps the entries' storage, so a map refilled with entries of
/// similar size allocates nothing.
template <class V> class OrderedMap {
public:
    struct Entry {
        std::string key;
        V value;
    };

    OrderedMap() = default;
    explicit OrderedMap(std::size_t capacity) { _entries.reserve(capacity); }

    /// Adds `key` with `value`; false (map unchanged) if the key is already present.
    template <class U> [[nodiscard]] bool TryAdd(std::string_view key, U&& value) {
        if (Contains(key)) return false;
        if (_count < _entries.size()) {
            Entry& e = _entries[_count];
            e.key.assign(key);
            e.value = std::forward<U>(value);
        } else {
            _entries.push_back(Entry{std::string(key), V(std::forward<U>(value))});
        }
        ++_count;
        return true;
    }
    /// Adds `key` and lets `fill` set the value in place (reusing the storage of a cleared
    /// entry); false (map unchanged, `fill` not called) if the key is already present.
    template <class F> [[nodiscard]] bool TryAddWith(std::string_view key, F&& fill) {
        if (Contains(key)) return false;
        if (_count == _entries.size()) _entries.emplace_back();
        Entry& e = _entries[_count++];
        e.key.assign(key);
        fill(e.value);
        return true;
    }
    /// Sets `key` to `value`, adding it at the end if absent.
    template <class U> void Set(std::string_view key, U&& value) {
        if (V* found = Find(key)) {
            *found = std::forward<U>(value);
            return;
        }
        (void)TryAdd(key, std::forward<U>(value));
    }
    void Clear() { _count = 0; }
    void Reserve(std::size_t capacity) { _entries.reserve(capacity); }
    std::size_t size() const { return _count; }
    bool empty() const { return _count == 0; }
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    const V* Find(std::string_view key) const {
        for (std::size_t i = 0; i < _count; ++i)
            if (_entries[i].key == key) return &_entries[i].value;
        return nullptr;
    }
    V* Find(std::string_view key) {
        for (std::size_t i = 0; i < _count; ++i)
            if (_entries[i].key == key) return &_entries[i].value;
        return nullptr;
    }
    const Entry& operator[](std::size_t i) const { return _entries[i]; }
    const Entry* begin() const { return _entries.data(); }
    const Entry* end() const { return _entries.data() + _count; }

    /// Copies `other`'s entries into this map (replacing its content), reusing storage.
    void CopyFrom(const OrderedMap& other) {
        if (&other == this) return;
        Clear();
        for (const Entry& e : other)
            (void)TryAdd(e.key, e.value);
    }

private:
    std::vector<Entry> _entries; // [0, _count) are live; the rest keep storage for reuse
    std::size_t _count = 0;
};

/// Event properties and user properties.
using ValueMap = OrderedMap<Value>;
/// Text-only properties (the attribution service).
using TextMap = OrderedMap<std::string>;

} // namespace engine::sdk
