/*
 * Appends an element's quads, characters and text runs to a draw list, replaying a cached copy
 * while neither the graphic nor its context has changed. SetDirty drops that copy and marks the
 * RectTransform, through which an enabled graphic is linked.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::SetColor(Color color) {
    if (_color == color) return;
    _color = color;
    SetDirty();
}
void Graphic::SetRaycastTarget(bool target) {
    if (_raycastTarget == target) return;
    _raycastTarget = target;
    SetDirty();
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

void Graphic::SetDirty() {
    _cacheValid = false;
    if (auto* rt = rectTransform()) rt->SetDirty();
}

void Graphic::Emit(UiDrawList& list, const GraphicContext& ctx) {
    const uint32_t quadBase = static_cast<uint32_t>(list.quads.size());
    const uint32_t charBase = static_cast<uint32_t>(list.chars.size());
    if (_cacheValid && _cacheContext == ctx) {
        list.quads.insert(list.quads.end(), _cache.quads.begin(), _cache.quads.end());
        list.chars.insert(list.chars.end(), _cache.chars.begin(), _cache.chars.end());
        // Copies each run, so the cached offsets stay relative for the next replay.
        for (UiTextRun run : _cache.texts) {
            run.firstQuad += quadBase;
            run.textOffset += charBase;
            list.texts.push_back(run);
        }
        return;
    }
    const size_t textBase = list.texts.size();
    // Populate must only append: whatever lies past the recorded sizes is taken as this graphic's
    // output.
    Populate(list, ctx);
    _cache.quads.assign(list.quads.begin() + quadBase, list.quads.end());
    _cache.chars.assign(list.chars.begin() + charBase, list.chars.end());
    _cache.texts.assign(list.texts.begin() + static_cast<std::ptrdiff_t>(textBase), list.texts.end());
    for (UiTextRun& run : _cache.texts) {
        // Offsets are stored relative to this graphic's first entry: firstQuad 42 with 40 quads
        // before it is kept as 2, and replays as 12 after 10 quads.
        run.firstQuad -= quadBase;
        run.textOffset -= charBase;
    }
    _cacheContext = ctx;
    _cacheValid = true;
}

void Graphic::OnEnable() {
    auto* rt = rectTransform();
    if (!rt) {
        Log::Warning("UI graphic on \"" + gameObject().name + "\" has no RectTransform and is not drawn");
        return;
    }
    rt->_graphic = this;
    rt->SetDirty();
}
void Graphic::OnDisable() {
    if (auto* rt = rectTransform()) {
        // Leaves the link alone if another graphic has replaced this one.
        if (rt->_graphic.Get() == this) rt->_graphic.Reset();
        rt->SetDirty();
    }
}

} // namespace engine
