#pragma once
/// Fades and locks a UI subtree: the alpha multiplies every graphic below it, and the flags
/// (anded with those of the groups above) decide whether its elements take pointer input.
#include "engine/core/Component.h"

namespace engine {

class CanvasGroup final : public Component {
public:
    /// 0 = invisible, 1 = as drawn; clamped to 0..1.
    float alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    /// False: the subtree's elements are passed over by the raycaster.
    bool interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    /// False: the subtree's elements are not hit at all (presses go to what lies beneath).
    bool blocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks);
    /// True: the groups above do not apply to this subtree.
    bool ignoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore);

    void OnEnable() override;
    void OnDisable() override;

private:
    void MarkDirty();
    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

} // namespace engine
