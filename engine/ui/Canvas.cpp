/*
 * Lays out a tree of RectTransforms for a given screen size and turns the result into a draw list,
 * and also finds the element under a screen point. UpdateLayout first compares the live tree with
 * `_nodes`, the flat record of the last layout, and rebuilds that record only when something
 * differs. UpdateDrawList then reads the nodes and the screen rects stored on the elements, so it
 * must run after UpdateLayout. Raycast walks the same nodes backwards. Enabling and disabling
 * registers the canvas with the UiSystem and drops stale results.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// A disabled raycaster counts as none.
bool HasRaycaster(const GameObject& go) {
    auto* r = go.GetComponent<GraphicRaycaster>();
    return r && r->enabled();
}
} // namespace

void Canvas::SetSortingOrder(int order) {
    // An unchanged order returns early and so avoids a needless sort of the canvases.
    if (_sortingOrder == order) return;
    _sortingOrder = order;
    if (auto* ui = world().GetSystem<UiSystem>()) ui->SortCanvases();
}

bool Canvas::isRootCanvas() const {
    // The search starts at the parent, so this canvas never counts itself, and disabled canvases
    // above it are passed over.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

void Canvas::Awake() {
    _nodes.reserve(64);
}

void Canvas::OnEnable() {
    world().GetOrAddSystem<UiSystem>().Register(*this);
    if (auto* rt = GetComponent<RectTransform>()) {
        rt->_canvas = this;
        rt->SetDirty();
    }
    // No real screen has a negative size, so the next Changed reports true and forces a full
    // layout.
    _laidOutScreen = {-1, -1};
}

void Canvas::OnDisable() {
    if (auto* ui = world().GetSystem<UiSystem>()) ui->Unregister(*this);
    if (auto* rt = GetComponent<RectTransform>()) {
        // The link is cleared only if it still points here, so another canvas's claim on the
        // element survives.
        if (rt->_canvas.Get() == this) rt->_canvas.Reset();
        rt->SetDirty();
    }
    _nodes.clear();
    _drawList.Clear();
    // The version moves on here as it does after a rebuild, because emptying the list also changes
    // what is drawn.
    ++_drawList.version;
}

// --- change detection -------------------------------------------------------------------------

// Walks the live tree in paint order against the nodes of the last layout: a different element
// at a place, a dirty element or a changed local scale means the layout is stale.
bool Canvas::ChangedBelow(const RectTransform& rt, size_t& index) const {
    // `index` is shared by the whole recursion and counts nodes in the order LayoutNode pushed
    // them, parent before children. The bounds test comes first because a newly added element can
    // run past the end of the record.
    if (index >= _nodes.size() || _nodes[index].rect != &rt || rt._dirty) return true;
    const Vector3 s = rt.transform().localScale();
    if (s.x != _nodes[index].scaleX || s.y != _nodes[index].scaleY) return true;
    const Quaternion q = rt.transform().localRotation();
    const Quaternion& was = _nodes[index].localRotation;
    if (q.x != was.x || q.y != was.y || q.z != was.z || q.w != was.w) return true;
    ++index;
    for (Transform* child : rt.transform().children()) {
        GameObject& go = child->gameObject();
        // These skips must match those in LayoutNode; if they differed, the walk would fall out of
        // step with `_nodes` and report a change every time.
        if (!go.activeSelf() || go.isDestroyRequested()) continue;
        const RectTransform* crt = go.GetComponent<RectTransform>();
        if (!crt) continue;
        if (ChangedBelow(*crt, index)) return true;
    }
    return false;
}

bool Canvas::Changed(Vector2 screenSize) const {
    if (screenSize != _laidOutScreen) return true;
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return false;
    size_t index = 0;
    // A count left short means elements at the end of the tree were removed or hidden: with 5
    // nodes recorded and 4 visited, each visited one matches, yet the layout is stale.
    return ChangedBelow(*rt, index) || index != _nodes.size();
}

// --- layout -------------------------------------------------------------------------------------

void Canvas::LayoutNode(RectTransform& rt, Rect parentRect, Vector2 offset, Vector2 scale, float rotation,
                        Vector2 rotationOffset, float alpha, bool interactable, bool blocks, bool raycastable,
                        bool isRoot) {
    // Works out one element from its parent's values, records it, then recurses. `layout` rects
    // stay unscaled and unturned; scale travels separately as offset and scale, and turns as an
    // angle and offset. The root takes the whole screen rect and ignores its own scale and
    // rotation.
    const Vector3 localScale = rt.transform().localScale();
    Rect layout = parentRect;
    Vector2 own{1, 1};
    const Quaternion localRotation = rt.transform().localRotation();
    // With x, y and z all zero the quaternion is no turn, whatever the sign of w.
    const bool hasTurn = localRotation.x != 0 || localRotation.y != 0 || localRotation.z != 0;
    if (!isRoot) {
        layout = RectTransform::ComputeRect(parentRect, rt._anchorMin, rt._anchorMax, rt._pivot,
                                            rt._anchoredPosition, rt._sizeDelta, _scaleFactor);
        own = {localScale.x, localScale.y};
        if (hasTurn) {
            // A tilt out of the screen (about X or Y) shows as the element's axes foreshortened.
            const Vector3 ax = localRotation * Vector3(1, 0, 0);
            const Vector3 ay = localRotation * Vector3(0, 1, 0);
            // A turn of 60 degrees about Y leaves the X axis with an on-screen length of 0.5, so
            // the width halves. A pure Z turn keeps both lengths at 1.
            own.x *= std::sqrt(ax.x * ax.x + ax.y * ax.y);
            own.y *= std::sqrt(ay.x * ay.x + ay.y * ay.y);
        }
    }
    const float ax0 = parentRect.x + parentRect.width * rt._anchorMin.x;
    const float ay0 = parentRect.y + parentRect.height * rt._anchorMin.y;
    const float ax1 = parentRect.x + parentRect.width * rt._anchorMax.x;
    const float ay1 = parentRect.y + parentRect.height * rt._anchorMax.y;
    // The point between the anchors at the pivot's fraction: in a parent 800 wide starting at 0,
    // anchors 0.25 and 0.75 with pivot 0.5 give 200, 600 and so 400.
    rt._anchorReference = {ax0 + (ax1 - ax0) * rt._pivot.x, ay0 + (ay1 - ay0) * rt._pivot.y};
    rt._parentOffset = offset;
    rt._parentScale = scale;
    rt._canvasScale = _scaleFactor;

    // Scaling about the pivot: screen(p) = offset' + p * scale'.
    const Vector2 pivot{layout.x + layout.width * rt._pivot.x, layout.y + layout.height * rt._pivot.y};
    // Keeps the pivot still while scaling. For x 100, width 200, pivot 0.5, own scale 2 and no
    // parent offset, the pivot is 200 and the offset -200; the screen rect runs from 0 to 400,
    // still centred on 200.
    const Vector2 childOffset{offset.x + pivot.x * scale.x * (1 - own.x),
                              offset.y + pivot.y * scale.y * (1 - own.y)};
    const Vector2 childScale{scale.x * own.x, scale.y * own.y};
    Rect screen(childOffset.x + layout.x * childScale.x, childOffset.y + layout.y * childScale.y,
                layout.width * childScale.x, layout.height * childScale.y);
    // A negative scale mirrors the rect, so it is restated with a positive size: x 300 and width
    // -100 become x 200 and width 100.
    if (screen.width < 0) screen = Rect(screen.x + screen.width, screen.y, -screen.width, screen.height);
    if (screen.height < 0) screen = Rect(screen.x, screen.y + screen.height, screen.width, -screen.height);
    rt._screenRect = screen;
    rt._dirty = false;

    // Turns about Z are kept for drawing: the element's own turn about its pivot (on screen),
    // then its ancestors'. drawn = R(total) p + offset.
    if (!isRoot && hasTurn) {
        const Vector3 x = localRotation * Vector3(1, 0, 0);
        // When the X axis points straight out of the screen it has no angle there, so the turn is
        // taken as 0.
        const float own = (x.x == 0 && x.y == 0) ? 0.0f : std::atan2(x.y, x.x);
        if (own != 0) {
            const Vector2 c{screen.x + screen.width * rt._pivot.x, screen.y + screen.height * rt._pivot.y};
            const float co = std::cos(own), so = std::sin(own);
            const Vector2 turned{c.x - (co * c.x - so * c.y), c.y - (so * c.x + co * c.y)}; // c - R(own) c
            const float cp = std::cos(rotation), sp = std::sin(rotation);
            // The element's own shift is turned by the ancestors' angle, so `rotation` must still
            // hold that angle here; `own` is added only afterwards.
            rotationOffset = {rotationOffset.x + cp * turned.x - sp * turned.y,
                              rotationOffset.y + sp * turned.x + cp * turned.y};
            rotation += own;
        }
    }
    rt._rotation = rotation;
    rt._rotationOffset = rotationOffset;

    if (CanvasGroup* g = rt._group.Get(); g && g->enabled()) {
        // A group normally narrows what it inherits, so alphas of 0.5 and 0.5 give 0.25, and one
        // blocked ancestor blocks all below. Ignoring the parents restarts from this group's own
        // values.
        if (g->ignoreParentGroups()) {
            alpha = g->alpha();
            interactable = g->interactable();
            blocks = g->blocksRaycasts();
        } else {
            alpha *= g->alpha();
            interactable = interactable && g->interactable();
            blocks = blocks && g->blocksRaycasts();
        }
    }
    // The root needs its own raycaster. A nested canvas with one switches raycasts on for its
    // subtree; without one it keeps the inherited value.
    if (isRoot)
        raycastable = HasRaycaster(gameObject());
    else if (rt._canvas && HasRaycaster(rt.gameObject()))
        raycastable = true;

    UiNode node;
    node.rect = &rt;
    Graphic* graphic = rt._graphic.Get();
    // An element without an enabled graphic still gets a node, since ChangedBelow expects one per
    // element visited.
    node.graphic = graphic && graphic->enabled() ? graphic : nullptr;
    node.alpha = alpha;
    node.interactable = interactable;
    node.blocksRaycasts = blocks;
    node.raycastable = raycastable;
    node.scaleX = localScale.x;
    node.scaleY = localScale.y;
    node.drawScale = std::abs(childScale.y);
    node.localRotation = localRotation;
    _nodes.push_back(node);

    for (Transform* child : rt.transform().children()) {
        GameObject& go = child->gameObject();
        if (!go.activeSelf() || go.isDestroyRequested()) continue;
        RectTransform* crt = go.GetComponent<RectTransform>();
        if (!crt) continue;
        LayoutNode(*crt, layout, childOffset, childScale, rotation, rotationOffset, alpha, interactable,
                   blocks, raycastable, false);
    }
}

bool Canvas::UpdateLayout(Vector2 screenSize) {
    if (!Changed(screenSize)) return false;
    RectTransform* rt = GetComponent<RectTransform>();
    _nodes.clear();
    _laidOutScreen = screenSize;
    _drawDirty = true;
    ++_layoutCount;
    // Without a RectTransform the node list stays empty, and the draw list is still marked for
    // rebuilding so that old content goes.
    if (!rt) return true;
    const auto* scaler = GetComponent<CanvasScaler>();
    // Set before LayoutNode runs, which passes it to ComputeRect and copies it to each element.
    _scaleFactor = scaler && scaler->enabled() ? scaler->ScaleFor(screenSize) : 1.0f;
    LayoutNode(*rt, Rect(0, 0, screenSize.x, screenSize.y), {0, 0}, {1, 1}, 0.0f, {0, 0}, 1.0f, true, true,
               false, true);
    return true;
}

void Canvas::UpdateDrawList() {
    if (!_drawDirty) return;
    _drawDirty = false;
    _drawList.Clear();
    for (const UiNode& n : _nodes) {
        if (!n.graphic) continue;
        GraphicContext ctx;
        ctx.rect = n.rect->_screenRect;
        ctx.alpha = n.alpha;
        ctx.canvasScale = _scaleFactor;
        ctx.elementScale = n.drawScale;
        // The sizes before Emit mark where this element's own quads and texts begin, so Turn
        // leaves earlier elements alone.
        const size_t firstQuad = _drawList.quads.size(), firstText = _drawList.texts.size();
        n.graphic->Emit(_drawList, ctx);
        // The offset is tested too, because a child turned back by its parent's exact angle has a
        // total of 0 yet may still be shifted.
        if (n.rect->_rotation != 0 || n.rect->_rotationOffset.x != 0 || n.rect->_rotationOffset.y != 0)
            Turn(firstQuad, firstText, n.rect->_rotation, n.rect->_rotationOffset);
    }
    ++_drawList.version;
}

// Gives the quads and runs from `firstQuad` / `firstText` on the element's turn. A turn of 0
// with an offset is a plain shift; any other is a turn about the one point it leaves in place.
void Canvas::Turn(size_t firstQuad, size_t firstText, float rotation, Vector2 offset) {
    const float c = std::cos(rotation), s = std::sin(rotation);
    const float det = (1 - c) * (1 - c) + s * s;
    // `det` equals 2 - 2c, which nears 0 at whole turns as well as at 0; dividing by it there
    // would blow up, so these cases become plain shifts.
    if (std::abs(rotation) < 1e-6f || det < 1e-12f) {
        for (size_t i = firstQuad; i < _drawList.quads.size(); ++i) {
            _drawList.quads[i].rect.x += offset.x;
            _drawList.quads[i].rect.y += offset.y;
        }
        for (size_t i = firstText; i < _drawList.texts.size(); ++i) {
            _drawList.texts[i].rect.x += offset.x;
            _drawList.texts[i].rect.y += offset.y;
        }
        return;
    }
    // origin = (I - R)^-1 offset
    const Vector2 origin{((1 - c) * offset.x - s * offset.y) / det,
                         (s * offset.x + (1 - c) * offset.y) / det};
    for (size_t i = firstQuad; i < _drawList.quads.size(); ++i) {
        _drawList.quads[i].rotation = rotation;
        _drawList.quads[i].origin = origin;
    }
    for (size_t i = firstText; i < _drawList.texts.size(); ++i) {
        _drawList.texts[i].rotation = rotation;
        _drawList.texts[i].origin = origin;
    }
}

GameObject* Canvas::Raycast(Vector2 screen) const {
    // Later nodes are painted over earlier ones, so going backwards returns the topmost hit first.
    for (size_t i = _nodes.size(); i-- > 0;) {
        const UiNode& n = _nodes[i];
        if (!n.graphic || !n.raycastable || !n.interactable || !n.blocksRaycasts) continue;
        if (!n.graphic->raycastTarget()) continue;
        if (n.rect->_screenRect.Contains(screen)) return &n.graphic->gameObject();
    }
    return nullptr;
}

} // namespace engine
