#pragma once
/// A pool of reusable objects of one element type, made from a prototype.
///
/// Ownership: the pool owns its prototype and every object it generated, whether waiting in
/// the pool or taken. `Take` lends an object (a non-owning pointer, valid until it is given
/// back with `Release` or the pool is destroyed); callers never delete it. When the pool goes
/// away it calls `DestroyObject()` on every generated object, taken or not, then deletes it;
/// the prototype, never handed out, is deleted without `DestroyObject()`.
///
/// Objects are handed out again in the order they were given back. Giving back an object that
/// is not out of this pool (released twice, or from elsewhere) is reported in the log and
/// changes nothing. Main thread only.
#include "game/common/IPooleableObject.h"

#include <algorithm>
#include <concepts>
#include <deque>
#include <memory>
#include <vector>

namespace TorvikPool {

namespace detail {
/// Log reports of the pool's misuse (kept out of the template).
void ReportForeignRelease();
void ReportTypeMismatch();
void ReportEmptyPrototypeResult();
} // namespace detail

template <class T>
requires std::derived_from<T, IPooleableObject>
class Pool {
public:
    /// An empty pool whose objects are generated from `t` (owned; must not be null).
    explicit Pool(std::unique_ptr<T> t) : baseObject(std::move(t)) {}
    ~Pool() {
        for (auto& o : availableObjects) {
            o->DestroyObject();
            o.reset();
        }
        for (auto& o : usedObjects) {
            o->DestroyObject();
            o.reset();
        }
        baseObject.reset();
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    /// The objects handed out and not yet given back, in the order handed out. Owned by the
    /// pool; the list itself, so it reflects later takes and releases.
    const std::vector<std::unique_ptr<T>>& GetUsedObjects() const { return usedObjects; }
    /// Objects ready to be handed out.
    int AvailableObjects() const { return static_cast<int>(availableObjects.size()); }
    /// Objects handed out and not yet given back.
    int UsedObjects() const { return static_cast<int>(usedObjects.size()); }
    /// Available plus used.
    int GetSize() const { return AvailableObjects() + UsedObjects(); }
    /// Same as ResizePool.
    void SetSize(int size) { ResizePool(size); }

    /// Shrinks towards `size` by destroying available objects (taken ones are never
    /// destroyed, so the pool may stay larger), or grows to exactly `size` by generating
    /// available ones. Growth stops, with an error logged, if the prototype makes nothing or
    /// an object of another type.
    void ResizePool(int size) {
        int current = GetSize();
        if (current >= size) {
            while (current > size && !availableObjects.empty()) {
                std::unique_ptr<T> o = std::move(availableObjects.front());
                availableObjects.pop_front();
                o->DestroyObject();
                --current;
            }
            return;
        }
        while (AvailableObjects() < size - UsedObjects()) {
            std::unique_ptr<T> o = GenerateOne();
            if (!o) return;
            availableObjects.push_back(std::move(o));
        }
    }

    /// Lends the object that has waited longest; with none available, a new one generated
    /// from the prototype if `createIfNoAvailable`, else null (nothing recorded). Also null,
    /// with an error logged, if the prototype makes nothing or an object of another type.
    T* Take(bool createIfNoAvailable = true) {
        std::unique_ptr<T> o;
        if (!availableObjects.empty()) {
            o = std::move(availableObjects.front());
            availableObjects.pop_front();
        } else if (createIfNoAvailable) {
            o = GenerateOne();
        }
        if (!o) return nullptr;
        T* lent = o.get();
        usedObjects.push_back(std::move(o));
        return lent;
    }

    /// Gives back an object lent by Take: it joins the back of the queue. False, with an
    /// error logged and nothing changed, if `m` is not out of this pool (null, released
    /// already, or never taken from it).
    bool Release(const T* m) {
        auto it = std::find_if(usedObjects.begin(), usedObjects.end(),
                               [m](const std::unique_ptr<T>& o) { return o.get() == m; });
        if (m == nullptr || it == usedObjects.end()) {
            detail::ReportForeignRelease();
            return false;
        }
        availableObjects.push_back(std::move(*it));
        usedObjects.erase(it);
        return true;
    }

private:
    std::unique_ptr<T> GenerateOne() {
        std::unique_ptr<IPooleableObject> made = baseObject->Generate();
        if (!made) {
            detail::ReportEmptyPrototypeResult();
            return nullptr;
        }
        T* typed = dynamic_cast<T*>(made.get());
        if (!typed) {
            made->DestroyObject();
            detail::ReportTypeMismatch();
            return nullptr;
        }
        made.release();
        return std::unique_ptr<T>(typed);
    }

    std::deque<std::unique_ptr<T>> availableObjects; ///< first in, first out
    std::vector<std::unique_ptr<T>> usedObjects;     ///< in the order handed out
    std::unique_ptr<T> baseObject;                   ///< the prototype; never handed out
};

} // namespace TorvikPool
