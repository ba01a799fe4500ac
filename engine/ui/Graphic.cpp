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
    if (auto* rt = rectTransform()) rt->SetDirty();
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
        if (rt->_graphic.Get() == this) rt->_graphic.Reset();
        rt->SetDirty();
    }
}

} // namespace engine
