/*
 * Converts the authored anchor fractions to screen pixels once, in Awake, and back to fractions
 * with a notch offset in OnEnable. Awake has to run first, while the anchors are still as
 * authored, because its two records are what OnEnable computes from.
 */
#include "game/ui/ContainerFixRatio.h"

#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameManager.h"

namespace Pobbin::Game::UI {

void ContainerFixRatio::Awake() {
    _container = GetComponent<engine::RectTransform>();
    const engine::RectTransform* rt = _container.Get();
    if (!rt) return;
    const float h = static_cast<float>(engine::Screen::height());
    _topAbsolute = rt->anchorMax().y * h;
    _bottomAbsolute = rt->anchorMin().y * h;
}

void ContainerFixRatio::OnEnable() {
    engine::RectTransform* rt = _container.Get();
    const float h = static_cast<float>(engine::Screen::height());
    // Without a container or a screen there is nothing to move; the anchors stay as they are.
    if (!rt || h <= 0) return;
    const GameManager* manager = GameManager::instance;
    const float notchTop = manager ? static_cast<float>(manager->notchTop) : 0.0f;
    const float notchBottom = manager ? static_cast<float>(manager->notchBottom) : 0.0f;
    // On a screen 2000 pixels high with a top notch of 100, a top edge recorded at 2000 becomes
    // (2000 - 100) / 2000 = 0.95. One anchorType sets the direction for both edges.
    auto shifted = [&](float absolute) {
        return anchorType == AnchorType::Bottom ? (absolute + notchBottom) / h : (absolute - notchTop) / h;
    };
    if (changeTop) {
        engine::Vector2 max = rt->anchorMax();
        max.y = shifted(_topAbsolute);
        rt->SetAnchorMax(max);
    }
    if (changeBottom) {
        engine::Vector2 min = rt->anchorMin();
        min.y = shifted(_bottomAbsolute);
        rt->SetAnchorMin(min);
    }
}

} // namespace Pobbin::Game::UI
