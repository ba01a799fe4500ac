/*
 * Lays out the world's text labels once a frame, late, from where their anchors fall on screen.
 * LateUpdate runs fixed stages over the same Entry records: Refresh keeps the list current,
 * GatherHud and Measure produce pixel boxes, a nearest-first pass decides which names show and how
 * far they rise, and a last pass writes alpha and position to the labels. Later stages read what
 * earlier ones stored, with depth 0 marking an entry that takes no part in this frame's placing.
 */
#include "game/ui/NameLabelLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/TextLabel.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameDirector.h"
#include "game/opponents/AIManager.h"
#include "game/opponents/KwimboAIController.h"

#include <algorithm>
#include <cmath>

namespace Pobbin::Game::UI {

namespace {

// Strict comparisons: boxes that only touch do not overlap, so a box moved exactly onto another's
// top edge counts as free of it even with a gap of 0.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

/// Below this a HUD element is not drawn at all.
constexpr float kVisibleAlpha = 0.02f;
/// An element covering this share of the screen is a backdrop.
constexpr float kBackdropShare = 0.9f;

} // namespace

// The creatures change only when a level is set up: gather them when the game state changes,
// not every frame.
void NameLabelLayout::Refresh() {
    const GameDirector* director = GameDirector::instance;
    const int state = director ? static_cast<int>(director->GameState()) : -1;
    bool expired = false;
    for (const Entry& e : _entries)
        expired = expired || !e.label;
    // A label created while the state holds is picked up only at the next state change, or when a
    // listed label is destroyed and forces a new gathering.
    if (state == _stateSeen && !expired) return;
    _stateSeen = state;
    auto add = [&](engine::TextLabel* label, bool isPlayer, bool isName) {
        if (!label) return;
        // A label already listed must not be added again: once it has been lifted, its local
        // position is no longer the authored one, and reading `home` anew would make it creep
        // upwards.
        for (const Entry& e : _entries)
            if (e.label.Get() == label) return;
        Entry e;
        e.label = label;
        e.home = label->transform().localPosition();
        e.isPlayer = isPlayer;
        e.isName = isName;
        _entries.push_back(e);
    };
    std::erase_if(_entries, [](const Entry& e) { return !e.label; });
    if (!director) return;
    if (Kwimbo::PlayerController* player = director->player.Get()) add(player->nameTextMesh.Get(), true, true);
    if (AIManager* ai = director->aiManager.Get())
        for (Kwimbo::KwimboAIController* c : ai->AiControllers())
            add(c->nameTextMesh.Get(), false, true);
    // Every other label of the level now built (the names are in already).
    if (const engine::GameObject* scene = director->gameScene.Get()) {
        // This search also finds the creatures' names under the scene. They have to be added
        // first, since the duplicate test then keeps their isName flag; otherwise they would be
        // treated as fixed labels.
        _found.clear();
        world().FindObjectsOfType(_found);
        for (engine::TextLabel* label : _found)
            if (label->transform().IsChildOf(scene->transform())) add(label, false, false);
    }
}

void NameLabelLayout::Measure(Entry& e, const engine::Camera& camera) const {
    // Each early return below leaves depth at 0, while rect and pixelsPerMetre keep their values
    // from the last successful measurement.
    e.depth = 0;
    engine::TextLabel* label = e.label.Get();
    if (!label || !label->gameObject().activeInHierarchy() || !label->enabled() || label->text.empty()) return;
    const engine::Transform* parent = label->transform().parent();
    // Measured from the authored place, not the current one, so last frame's lift does not feed
    // into this frame's layout.
    const engine::Vector3 anchor = parent ? parent->TransformPoint(e.home) : e.home;
    const engine::Vector3 screen = camera.WorldToScreenPoint(anchor);
    if (screen.z <= camera.nearClipPlane) return;
    const std::shared_ptr<engine::Font> font = label->font ? label->font : engine::Font::Default();
    if (!font || font->lineHeight() <= 0) return;
    const float tanHalf = std::tan(camera.fieldOfView * engine::Mathf::Deg2Rad * 0.5f);
    e.depth = screen.z;
    // Perspective scale at the label's depth: a 1080 pixel high screen, a 60 degree field of view
    // and 10 metres give 1080 / (2 x 0.577 x 10), about 93.5 pixels per metre.
    e.pixelsPerMetre = static_cast<float>(engine::Screen::height()) / (2.0f * tanHalf * screen.z);
    // The glyphs' box and the outline round it, in pixels.
    const float perFontPixel = label->size / font->lineHeight() * e.pixelsPerMetre;
    const engine::Vector2 extent = font->MeasureText(label->text);
    const float rim = 2.0f * label->outlineWidth * label->size * e.pixelsPerMetre;
    const float w = extent.x * perFontPixel + rim, h = extent.y * perFontPixel + rim;
    e.rect = engine::Rect(screen.x - w * 0.5f, screen.y - h * 0.5f, w, h);
}

void NameLabelLayout::GatherHud() {
    _hudRects.clear();
    const engine::Canvas* canvas = hud.Get();
    if (!canvas || !canvas->gameObject().activeInHierarchy()) return;
    const float screen = static_cast<float>(engine::Screen::width()) * static_cast<float>(engine::Screen::height());
    for (const engine::UiNode& node : canvas->nodes()) {
        if (!node.graphic || !node.rect) continue;
        // The element's own alpha and the node's multiply, so an opaque image inside a faded-out
        // group is skipped too.
        if (node.graphic->color().a * node.alpha < kVisibleAlpha) continue;
        if (const auto* text = dynamic_cast<const engine::Text*>(node.graphic); text && text->text().empty())
            continue;
        const engine::Rect r = node.rect->screenRect();
        // A backdrop over the whole screen (a dim behind a message) shades the world, labels
        // included, like any other part of it: it is no panel to keep clear of.
        if (r.width * r.height >= kBackdropShare * screen) continue;
        _hudRects.push_back(r);
    }
}

bool NameLabelLayout::CoversHud(const engine::Rect& r) const {
    return std::any_of(_hudRects.begin(), _hudRects.end(), [&](const engine::Rect& h) { return Overlap(r, h); });
}

void NameLabelLayout::LateUpdate() {
    Refresh();
    const engine::Camera* camera = Kwimbo::PlayerController::AimCamera();
    // Without a camera nothing is written, and the labels keep their last alpha and place.
    if (!camera) return;
    const GameDirector* director = GameDirector::instance;
    const Kwimbo::PlayerController* player = director ? director->player.Get() : nullptr;
    const bool aiming = player && player->isAiming();

    GatherHud();
    _order.clear();
    for (size_t i = 0; i < _entries.size(); ++i) {
        Measure(_entries[i], *camera);
        if (_entries[i].depth > 0) _order.push_back(static_cast<int>(i));
    }
    // Nearest first: the nearer creature's label keeps its place.
    std::sort(_order.begin(), _order.end(),
              [&](int a, int b) { return _entries[a].depth < _entries[b].depth; });

    _placed.clear();
    for (int i : _order) {
        Entry& e = _entries[i];
        if (!e.isName) {
            // The level's own labels stay where the level put them; they only keep off the HUD.
            e.shown = !CoversHud(e.rect);
            continue;
        }
        engine::Rect r = e.rect;
        const float home = r.y;
        bool clear = false;
        // Every move goes up past one placed box, so with a gap of 0 or more no box is met twice:
        // one pass per box plus a final check is enough. A 20 pixel high label at y 100 that meets
        // a box ending at 120 moves to 124 with a gap of 4.
        for (size_t step = 0; step <= _placed.size(); ++step) {
            const auto hit = std::find_if(_placed.begin(), _placed.end(),
                                          [&](const engine::Rect& p) { return Overlap(r, p); });
            if (hit == _placed.end()) {
                clear = true;
                break;
            }
            r.y = hit->yMax() + gap;
        }
        const float lift = r.y - home;
        // Height is judged on the target, not the gliding position: with maxSteps 2.5 a 20 pixel
        // label may rise 50 pixels, so a lift of 24 passes and 58 hides it. The HUD test comes
        // last because stepping up can carry a name into an element.
        e.shown = clear && lift <= maxSteps * e.rect.height && !(e.isPlayer && aiming) && !CoversHud(r);
        e.rect = r;
        // Only shown names reserve room, so a hidden one does not push farther names up. The
        // level's own labels reserve none either.
        if (e.shown) _placed.push_back(r);
        // A hidden label moves at once; a shown one glides to its new place.
        if (e.alpha <= 0 || !e.shown) e.lift = lift;
        else e.lift += (lift - e.lift) * std::min(1.0f, engine::Time::unscaledDeltaTime() * 12.0f);
    }

    // At 60 frames a second and 0.15 seconds a step is about 0.11, so a full fade takes nine
    // frames. A fadeSeconds of 0 or less switches at once.
    const float fadeStep = fadeSeconds > 0 ? engine::Time::unscaledDeltaTime() / fadeSeconds : 1.0f;
    const engine::Vector3 up = camera->transform().up();
    for (Entry& e : _entries) {
        engine::TextLabel* label = e.label.Get();
        if (!label) continue;
        // The placing pass skipped these entries, so their `shown` is still an older frame's
        // answer; clearing it lets them fade out.
        if (e.depth <= 0) e.shown = false;
        e.alpha = engine::Mathf::MoveTowards(e.alpha, e.shown ? 1.0f : 0.0f, fadeStep);
        label->color.a = e.alpha;
        label->outlineColor.a = e.alpha;
        if (!e.isName) continue;
        engine::Transform& t = label->transform();
        const engine::Transform* parent = t.parent();
        const engine::Vector3 anchor = parent ? parent->TransformPoint(e.home) : e.home;
        // Turns the lift back into metres along the camera's up direction: 24 pixels at 93.5 per
        // metre is about 0.26 metres. A label not measured yet has a scale of 0 and stays at its
        // anchor.
        t.SetPosition(e.pixelsPerMetre > 0 ? anchor + up * (e.lift / e.pixelsPerMetre) : anchor);
    }
}

} // namespace Pobbin::Game::UI
