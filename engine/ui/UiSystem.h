#pragma once
/// The world's UI service: keeps the canvases, lays them out and rebuilds their draw lists when
/// something changed, owns the event system and plays scripted pointer input.
///
/// Frame work: in PostUpdate a playing pointer script delivers its due events; in
/// PostLateUpdate (and again at the end of the frame, after deferred destroys) every root
/// canvas is laid out and its draw list rebuilt if it changed. A renderer may call
/// BuildDrawLists itself before it draws; the call does nothing when nothing changed.
/// Created with the first canvas (World::GetOrAddSystem<UiSystem>()); main thread.
///
///   // the renderer, after the 3D scene:
///   if (auto* ui = world.GetSystem<engine::UiSystem>()) {
///       ui->BuildDrawLists();
///       for (const engine::Canvas* canvas : ui->rootCanvases())
///           DrawQuadsInOrder(canvas->drawList().quads); // version tells a new picture
///   }
#include "engine/core/WorldSystem.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerScript.h"

#include <span>
#include <vector>

namespace engine {

class Canvas;
class GameObject;

class UiSystem final : public WorldSystem {
public:
    UiSystem();
    ~UiSystem() override;

    EventSystem& eventSystem() { return _events; }

    /// Lays out every root canvas that changed (nothing is drawn).
    void UpdateLayout();
    /// UpdateLayout, then rebuilds the draw lists of the canvases laid out anew.
    void BuildDrawLists();
    /// Root canvases in paint order (lowest sorting order first), as of the last layout.
    std::span<Canvas* const> rootCanvases() const { return _roots; }
    /// The topmost element under `screen` over all canvases, after bringing layout up to date.
    GameObject* Raycast(Vector2 screen);

    /// Plays `script` from now on the world's real-time clock (simulated in tests).
    void PlayScript(PointerScript script);
    const PointerScriptPlayer& scriptPlayer() const { return _player; }

    /// Canvases register themselves when enabled.
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    void SortCanvases() { _sortDirty = true; }

    void PostUpdate() override;
    void PostLateUpdate() override;
    void EndOfFrame() override;
    void OnApplicationPause(bool paused) override;

private:
    std::vector<Canvas*> _canvases;
    std::vector<Canvas*> _roots;
    bool _sortDirty = true;
    EventSystem _events;
    PointerScriptPlayer _player;
};

} // namespace engine
