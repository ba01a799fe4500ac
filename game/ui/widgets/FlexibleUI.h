#pragma once
/// The base of the skinnable widgets: it holds the skin asset and applies it (OnSkinUI). Its
/// own creation step loads the asset "FlexibleUIData" and applies it; the button and text
/// widgets keep the look they were built with instead, and are skinned by whoever builds them
/// (SetSkin, then OnSkinUI).
#include "engine/core/Component.h"
#include "game/ui/widgets/FlexibleUIData.h"

#include <memory>

namespace UITools {

class FlexibleUI : public engine::Component {
public:
    /// Applies the skin to this widget; the base does nothing.
    virtual void OnSkinUI() {}
    /// The creation step (Awake calls it).
    virtual void Create();

    /// Sets the skin OnSkinUI reads (null: none, and OnSkinUI leaves the widget as it is).
    void SetSkin(std::shared_ptr<const FlexibleUIData> skin) { skinData = std::move(skin); }
    const FlexibleUIData* skin() const { return skinData.get(); }

    void Awake() override { Create(); }

protected:
    std::shared_ptr<const FlexibleUIData> skinData;
};

} // namespace UITools
