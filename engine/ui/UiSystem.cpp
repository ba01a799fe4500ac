#include "engine/ui/UiSystem.h"

#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace engine {

UiSystem::UiSystem() : _events(*this) {
    _canvases.reserve(16);
    _roots.reserve(16);
}
UiSystem::~UiSystem() = default;

void UiSystem::Register(Canvas& canvas) {
    if (std::find(_canvases.begin(), _canvases.end(), &canvas) == _canvases.end())
        _canvases.push_back(&canvas);
    _sortDirty = true;
}

void UiSystem::Unregister(Canvas& canvas) {
    std::erase(_canvases, &canvas);
    std::erase(_roots, &canvas);
    _sortDirty = true;
}

void UiSystem::UpdateLayout() {
    // Which canvases are roots can change with any re-parenting, so it is checked each time;
    // the walk up is short and allocates nothing.
    bool changed = _sortDirty;
    size_t n = 0;
    for (Canvas* c : _canvases)
        if (c->isRootCanvas()) {
            if (n >= _roots.size() || _roots[n] != c) changed = true;
            ++n;
        }
    if (n != _roots.size()) changed = true;
    if (changed) {
        _roots.clear();
        for (Canvas* c : _canvases)
            if (c->isRootCanvas()) _roots.push_back(c);
        // Insertion sort: stable (registration order breaks ties) and free of allocation.
        for (size_t i = 1; i < _roots.size(); ++i)
            for (size_t j = i; j > 0 && _roots[j - 1]->sortingOrder() > _roots[j]->sortingOrder(); --j)
                std::swap(_roots[j - 1], _roots[j]);
        _sortDirty = false;
    }
    const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    for (Canvas* c : _roots)
        c->UpdateLayout(screen);
}

void UiSystem::BuildDrawLists() {
    UpdateLayout();
    for (Canvas* c : _roots)
        c->UpdateDrawList();
}

GameObject* UiSystem::Raycast(Vector2 screen) {
    UpdateLayout();
    for (size_t i = _roots.size(); i-- > 0;)
        if (GameObject* hit = _roots[i]->Raycast(screen)) return hit;
    return nullptr;
}

namespace {
/// Scripts are written in the device profile's pixels; the screen may show the profile smaller
/// (a desktop window fitted to the display), so one script drives every size alike.
Vector2 ProfileToScreen() {
    const DeviceProfile& profile = Screen::profile();
    if (profile.width <= 0 || profile.height <= 0) return {1, 1};
    return {static_cast<float>(Screen::width()) / static_cast<float>(profile.width),
            static_cast<float>(Screen::height()) / static_cast<float>(profile.height)};
}
} // namespace

void UiSystem::PlayScript(PointerScript script) {
    _player.Start(std::move(script), Time::realtimeSinceStartupAsDouble());
    // Events due at time 0 go out at once rather than a frame late.
    _player.Advance(Time::realtimeSinceStartupAsDouble(), _events, ProfileToScreen());
}

void UiSystem::PostUpdate() {
    if (_player.playing()) _player.Advance(Time::realtimeSinceStartupAsDouble(), _events, ProfileToScreen());
}

void UiSystem::PostLateUpdate() {
    BuildDrawLists();
}

void UiSystem::EndOfFrame() {
    BuildDrawLists();
}

void UiSystem::OnApplicationPause(bool paused) {
    if (paused) _events.ReleaseAll();
}

} // namespace engine
