#pragma once
/// Keeps the creatures' name labels readable and out of the way, after each frame's updates:
/// - a label whose box on screen would cover an element of the HUD's canvas fades out (the HUD
///   is always above the world's labels); a backdrop over the whole screen does not count;
/// - when creatures crowd, the nearer label keeps its place and a farther one steps up above
///   it; one that would have to climb too far fades out instead;
/// - the player's own label fades out while the player aims, so it never covers the aim.
/// Labels fade in and out over `fadeSeconds` of real time. The names are the `nameTextMesh`
/// of the director's player and opponents; their authored place above the creature is kept.
/// The level's own labels (its name on a sign) are kept clear of the HUD too, but stay put.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace engine {
class Camera;
class Canvas;
class TextLabel;
} // namespace engine

namespace Pobbin::Game::UI {

class NameLabelLayout : public engine::Component {
public:
    /// The canvas whose visible elements no label may cover.
    engine::Ref<engine::Canvas> hud;
    /// Seconds a label takes to fade fully in or out.
    float fadeSeconds = 0.15f;
    /// Pixels kept between labels that step aside.
    float gap = 4.0f;
    /// How far a label may climb, in its own heights, before it fades out instead.
    float maxSteps = 2.5f;

    void LateUpdate() override;

    /// One creature's label as the last layout left it.
    struct Entry {
        engine::Ref<engine::TextLabel> label;
        engine::Vector3 home;   ///< authored local position
        engine::Rect rect;      ///< on screen after stepping aside (pixels, origin bottom-left)
        float depth = 0;        ///< metres in front of the camera; <= 0 not on screen
        float pixelsPerMetre = 0;
        float lift = 0;         ///< pixels stepped up
        float alpha = 1;        ///< shown share, fading towards `shown`
        bool shown = true;
        bool isPlayer = false;
        bool isName = true; ///< a creature's name, which steps aside; else a label of the level
    };
    const std::vector<Entry>& entries() const { return _entries; }

private:
    void Refresh();
    void Measure(Entry& e, const engine::Camera& camera) const;
    /// The screen rects of the HUD's elements drawn this frame.
    void GatherHud();
    bool CoversHud(const engine::Rect& r) const;

    std::vector<Entry> _entries;
    std::vector<int> _order;
    std::vector<engine::TextLabel*> _found;
    std::vector<engine::Rect> _placed;
    std::vector<engine::Rect> _hudRects;
    int _stateSeen = -1;
};

} // namespace Pobbin::Game::UI
