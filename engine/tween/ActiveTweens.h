#pragma once
/// The tweens a system steps, in the order they were made, kept as parallel arrays.
///
/// Besides which slot an entry stands for, each entry has a lane of its own: a running float
/// tween with no target and no OnUpdate (the common case) keeps its position, duration, start,
/// change, ease and setter here while it runs, so a frame's update of it streams a few arrays in
/// order and reaches nothing else. The lane's position is the tween's while the lane flag is
/// set; the system takes a tween out of the lane (writing its position back) before anything
/// else reads or moves it. Internal to the tweening system.
#include "engine/tween/Ease.h"
#include "engine/tween/FloatSink.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::detail {

/// Entries of the lane the update works out at once.
inline constexpr size_t kLaneBlock = 128;

struct ActiveTweens {
    static constexpr uint32_t kLane = 1;     ///< the lane holds this tween
    static constexpr uint32_t kUnscaled = 2; ///< moved by unscaled time
    static constexpr uint32_t kBack = 4;     ///< playing a yoyo loop backwards

    // What the update found for an entry of a block.
    static constexpr uint32_t kMoves = 1; ///< moves within its loop: write the value worked out
    static constexpr uint32_t kStale = 2; ///< the lane changed since: work it out again
    static constexpr uint32_t kDone = 3;  ///< written (or taken the long way) this frame

    std::vector<uint32_t> index; ///< the tween's slot
    std::vector<uint32_t> id;    ///< the tween's id when the entry was made
    std::vector<uint32_t> flags; ///< as wide as the floats, so the update's loop stays one width
    std::vector<Ease> ease;
    std::vector<float> position, duration, start, change;
    std::vector<FloatSink> sink;

    size_t size() const { return index.size(); }
    size_t capacity() const { return index.capacity(); }

    void reserve(size_t n) {
        index.reserve(n);
        id.reserve(n);
        flags.reserve(n);
        ease.reserve(n);
        position.reserve(n);
        duration.reserve(n);
        start.reserve(n);
        change.reserve(n);
        sink.reserve(n);
    }

    /// A new entry, out of the lane.
    void push(uint32_t slot, uint32_t tweenId) {
        index.push_back(slot);
        id.push_back(tweenId);
        flags.push_back(0);
        ease.push_back(Ease::Linear);
        position.push_back(0);
        duration.push_back(1);
        start.push_back(0);
        change.push_back(0);
        sink.push_back({});
    }

    /// Copies entry `from` over entry `to` (to <= from), for compaction.
    void move(size_t from, size_t to) {
        index[to] = index[from];
        id[to] = id[from];
        flags[to] = flags[from];
        ease[to] = ease[from];
        position[to] = position[from];
        duration[to] = duration[from];
        start[to] = start[from];
        change[to] = change[from];
        sink[to] = sink[from];
    }

    void truncate(size_t n) {
        index.resize(n);
        id.resize(n);
        flags.resize(n);
        ease.resize(n);
        position.resize(n);
        duration.resize(n);
        start.resize(n);
        change.resize(n);
        sink.resize(n);
    }
};

} // namespace engine::detail
