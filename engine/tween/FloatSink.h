#pragma once
/// Where a float tween writes its value each frame: a small callable kept inline and reached
/// through one pointer to its kind, so a frame's float update touches no std::function, and a
/// run of sinks of one kind (the same setter code) is written in one call with the setter inlined.
#include <concepts>
#include <cstddef>
#include <cstdint>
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
        sink._kind = &kKind<S>;
        return sink;
    }
    /// Calls `*setter`, which must outlive the sink (the tween's own copy).
    static FloatSink Through(std::function<void(float)>* setter) noexcept {
        FloatSink sink;
        ::new (static_cast<void*>(sink._state)) Indirect{setter};
        sink._kind = &kKind<Indirect>;
        return sink;
    }

    void operator()(float v) { _kind->call(*this, v); }
    /// False for a sink that writes nothing.
    bool HasSetter() const { return _kind != &kKind<Nothing>; }
    /// Whether `other` holds a setter of the same kind (the same setter code).
    bool SameKind(const FloatSink& other) const { return _kind == other._kind; }

    /// Writes values[j] through sinks[j] in order, starting with this sink (sinks[0]), for as
    /// long as marks[j] == go and sinks[j] is of this sink's kind, setting marks[j] = done just
    /// before each write; returns how many it wrote. A setter may change the marks of the sinks
    /// after its own (to stop the run) and may throw (the run stops; the thrower's mark is done).
    size_t Run(FloatSink* sinks, const float* values, uint32_t* marks, size_t count, uint32_t go,
               uint32_t done) {
        return _kind->run(sinks, values, marks, count, go, done);
    }

private:
    struct Kind {
        void (*call)(FloatSink&, float);
        size_t (*run)(FloatSink*, const float*, uint32_t*, size_t, uint32_t, uint32_t);
    };
    struct Nothing {
        void operator()(float) const {}
    };
    struct Indirect {
        std::function<void(float)>* setter;
        void operator()(float v) const { (*setter)(v); }
    };

    template <class S> static S& Setter(FloatSink& sink) {
        return *std::launder(reinterpret_cast<S*>(sink._state));
    }
    template <class S>
    static size_t RunOf(FloatSink* sinks, const float* values, uint32_t* marks, size_t count, uint32_t go,
                        uint32_t done) {
        const Kind* kind = sinks[0]._kind;
        size_t j = 0;
        // The mark first: once a setter has changed the marks, the sinks ahead may have moved.
        for (; j < count && marks[j] == go && sinks[j]._kind == kind; ++j) {
            marks[j] = done;
            Setter<S>(sinks[j])(values[j]);
        }
        return j;
    }
    template <class S>
    static constexpr Kind kKind = {[](FloatSink& self, float v) { Setter<S>(self)(v); }, &RunOf<S>};

    const Kind* _kind = &kKind<Nothing>;
    alignas(void*) unsigned char _state[2 * sizeof(void*)] = {};
};

} // namespace engine::detail
