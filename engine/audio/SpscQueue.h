#pragma once
/// A fixed-capacity queue between exactly one producer thread and one consumer thread. Neither
/// side ever waits or allocates: a push to a full queue fails and a pop from an empty one too.
#include <array>
#include <atomic>
#include <cstddef>

namespace engine {

template <class T, std::size_t Capacity> class SpscQueue {
    static_assert((Capacity & (Capacity - 1)) == 0, "capacity is a power of two");

public:
    /// Producer side. False (and nothing queued) when full.
    bool Push(const T& item) {
        const std::size_t tail = _tail.load(std::memory_order_relaxed);
        if (tail - _head.load(std::memory_order_acquire) == Capacity) return false;
        _items[tail & (Capacity - 1)] = item;
        _tail.store(tail + 1, std::memory_order_release);
        return true;
    }
    /// Consumer side. False when empty.
    bool Pop(T& out) {
        const std::size_t head = _head.load(std::memory_order_relaxed);
        if (head == _tail.load(std::memory_order_acquire)) return false;
        out = _items[head & (Capacity - 1)];
        _head.store(head + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<T, Capacity> _items{};
    alignas(64) std::atomic<std::size_t> _head{0}; // next to pop; written by the consumer
    alignas(64) std::atomic<std::size_t> _tail{0}; // next to fill; written by the producer
};

} // namespace engine
