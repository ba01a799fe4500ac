#include "app/SaveNotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UI.h"

#include <algorithm>

namespace kwimbo {

namespace {
constexpr double kShowSeconds = 8.0;
constexpr int kAboveEverything = 10000;
constexpr float kReferenceWidth = 1080.0f; // the canvas scaler's reference
} // namespace

void SaveNotice::Report(const std::string& reason) {
    if (shown() || _pending) return; // once a run: the player needs telling, not nagging
    _reason = reason;
    _pending = true;
}

void SaveNotice::Update(double realSeconds) {
    if (_pending) {
        _pending = false;
        _shownAt = realSeconds;
        engine::RectTransform& canvas = engine::CreateCanvas(_world, "SaveNotice", 0.0f, kAboveEverything);
        _banner = &canvas.gameObject();
        engine::RectTransform& bar = engine::CreateUiObject(_world, "Bar", &canvas);
        bar.SetAnchors({0, 1}, {1, 1});
        bar.SetPivot({0.5f, 1});
        // Below a notch or a status bar, where the player can read it. The canvas matches the
        // reference width, so a screen pixel is kReferenceWidth / width canvas units.
        const engine::Rect safe = engine::Screen::safeArea();
        const float unsafeTop = static_cast<float>(engine::Screen::height()) - (safe.y + safe.height);
        const float perPixel = kReferenceWidth / static_cast<float>(std::max(1, engine::Screen::width()));
        bar.SetAnchoredPosition({0, -std::max(0.0f, unsafeTop) * perPixel});
        bar.SetSizeDelta({0, 220});
        auto& back = bar.gameObject().AddComponent<engine::Image>();
        back.SetColor({0.55f, 0.08f, 0.08f, 0.92f});
        back.SetRaycastTarget(false);
        engine::RectTransform& label = engine::CreateUiObject(_world, "Text", &bar);
        label.StretchToParent();
        label.SetSizeDelta({-60, -30});
        auto& text = label.gameObject().AddComponent<engine::Text>();
        text.SetFontSize(40);
        text.SetAlignment(engine::TextAnchor::MiddleCenter);
        text.SetColor(engine::Color::white());
        text.SetRaycastTarget(false);
        text.SetText("Your progress could not be saved\n(" + _reason + ").\nThe game keeps trying.");
        // Once the whole tree is built: objects made later would belong to the scene at hand.
        _world.DontDestroyOnLoad(*_banner);
        engine::Log::Info("Told the player that saving failed: " + _reason);
    }
    if (_banner && realSeconds - _shownAt > kShowSeconds) {
        _world.Destroy(*_banner);
        _banner = nullptr;
    }
}

} // namespace kwimbo
