#pragma once
/// Where a float tween writes its value each frame: a small callable kept inline and called
/// through one plain function pointer, so a frame's float update makes one indirect call and
/// touches no std::function.
#include <concepts>
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>

namespace engine::detail {

/// A setter small enough to live inside a FloatSink: trivially copyable (a lambda capturing a
/// pointer, a reference or two, a function pointer) and callable with the value.
template <class F>
concept InlineFloatSetter =
    std::is_trivially_copyable_v<std::decay_t<F>> && sizeof(std::decay_t<F>) <= 2 * sizeof(void*) &&
    alignof(std::decay_t<F>) <= alignof(void*) && std::invocable<std::decay_t<F>&, float>;

class FloatSink {
public:
    /// Writes nothing until given a setter.
    FloatSink() = default;

    /// Keeps a copy of `setter`.
    template <InlineFloatSetter F> static FloatSink Of(const F& setter) noexcept {
        using S = std::decay_t<F>;
        FloatSink sink;
        ::new (static_cast<void*>(sink._state)) S(setter);
        sink._call = [](FloatSink& self, float v) { (*std::launder(reinterpret_cast<S*>(self._state)))(v); };
        return sink;
    }
    /// Calls `*setter`, which must outlive the sink (the tween's own copy).
    static FloatSink Through(std::function<void(float)>* setter) noexcept {
        FloatSink sink;
        ::new (static_cast<void*>(sink._state)) std::function<void(float)>*(setter);
        sink._call = [](FloatSink& self, float v) {
            (**std::launder(reinterpret_cast<std::function<void(float)>**>(self._state)))(v);
        };
        return sink;
    }

    void operator()(float v) { _call(*this, v); }
    /// False for a sink that writes nothing.
    bool HasSetter() const { return _call != &Nothing; }

private:
    static void Nothing(FloatSink&, float) {}

    void (*_call)(FloatSink&, float) = &Nothing;
    alignas(void*) unsigned char _state[2 * sizeof(void*)] = {};
};

} // namespace engine::detail
