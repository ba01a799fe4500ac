/*
 * Loads the skin before applying it, since OnSkinUI reads skinData.
 */
#include "game/ui/widgets/FlexibleUI.h"

namespace UITools {

void FlexibleUI::Create() {
    skinData = FlexibleUIData::Load("FlexibleUIData");
    OnSkinUI();
}

} // namespace UITools
