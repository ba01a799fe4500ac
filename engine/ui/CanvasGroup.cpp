/*
 * Holds a subtree's fade and input flags, and marks the object's RectTransform dirty when one
 * changes. Enabling links the group into that RectTransform.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

void CanvasGroup::SetAlpha(float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    // Compares after clamping, so SetAlpha(1.5) on a group already at 1 marks nothing dirty.
    if (_alpha == alpha) return;
    _alpha = alpha;
    MarkDirty();
}
void CanvasGroup::SetInteractable(bool v) {
    if (_interactable == v) return;
    _interactable = v;
    MarkDirty();
}
void CanvasGroup::SetBlocksRaycasts(bool v) {
    if (_blocksRaycasts == v) return;
    _blocksRaycasts = v;
    MarkDirty();
}
void CanvasGroup::SetIgnoreParentGroups(bool v) {
    if (_ignoreParentGroups == v) return;
    _ignoreParentGroups = v;
    MarkDirty();
}

void CanvasGroup::OnEnable() {
    if (auto* rt = GetComponent<RectTransform>()) {
        rt->_group = this;
        rt->SetDirty();
    }
}
void CanvasGroup::OnDisable() {
    if (auto* rt = GetComponent<RectTransform>()) {
        // Another group may have taken the link since, so only this group's own link is cleared.
        if (rt->_group.Get() == this) rt->_group.Reset();
        rt->SetDirty();
    }
}
void CanvasGroup::MarkDirty() {
    if (auto* rt = GetComponent<RectTransform>()) rt->SetDirty();
}

} // namespace engine
