/*
 * Drives a single message box with two independent tweens, one for alpha and one for height. Both
 * kinds of message first stop the running fade, then let Place reset the box, then start new
 * tweens, which read their starting values from the box as Place left it. The fade-in's completion
 * callback replaces the stored fade with the fade-out, so the same handle covers both halves.
 */
#include "game/ui/PanelNotifications.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Pobbin::Game::UI {

namespace {
constexpr float kFadeSeconds = 0.5f;
constexpr float kRise = 150.0f;
constexpr float kRiseSeconds = 2.5f;
// A toast's box switches off at 0.1 + 2.5 = 2.6 s, well after its fades end at 1.0 s.
constexpr float kRiseDelay = 0.1f;
} // namespace

engine::RectTransform* PanelNotifications::Box() const {
    engine::CanvasGroup* group = notification.Get();
    return group ? group->gameObject().GetComponent<engine::RectTransform>() : nullptr;
}

float PanelNotifications::alpha() const {
    const engine::CanvasGroup* group = notification.Get();
    return group ? group->alpha() : 0.0f;
}

bool PanelNotifications::boxActive() const {
    const engine::CanvasGroup* group = notification.Get();
    return group && group->gameObject().activeSelf();
}

float PanelNotifications::boxY() const {
    const engine::RectTransform* box = Box();
    return box ? box->anchoredPosition().y : 0.0f;
}

void PanelNotifications::SetAlpha(float a) {
    if (engine::CanvasGroup* group = notification.Get()) group->SetAlpha(a);
}

// Alpha goes to 0 before the box is switched on, so it never becomes active with the previous
// message visible. Without a reference position the box keeps its own x.
void PanelNotifications::Place(const std::string& text, float newYPos) {
    SetAlpha(0);
    if (engine::CanvasGroup* group = notification.Get()) group->gameObject().SetActive(true);
    if (engine::RectTransform* box = Box()) {
        const engine::RectTransform* reference = notificationPos.Get();
        const float x = reference ? reference->anchoredPosition().x : box->anchoredPosition().x;
        box->SetAnchoredPosition({x, newYPos});
    }
    notificationText.Set(text);
}

void PanelNotifications::ShowToast(const std::string& text, float newYPos) {
    notificationMoveTween.Kill();
    notificationAlphaTween.Kill();
    Place(text, newYPos);
    notificationAlphaTween = GetNotificationAlphaTween(0);
    notificationMoveTween = GetNotificationMoveTween();
}

// With a duration of 2, the message is fully visible from 0.5 s to 2.5 s and faded out at 3.0 s.
void PanelNotifications::ShowNotification(const std::string& text, float duration, float newYPos) {
    notificationAlphaTween.Kill();
    Place(text, newYPos);
    notificationAlphaTween = GetNotificationAlphaTween(duration);
}

engine::Tween PanelNotifications::GetNotificationAlphaTween(float delay) {
    return engine::Tween::Float([this] { return alpha(); }, [this](float a) { SetAlpha(a); }, 1.0f, kFadeSeconds)
        .SetTarget(*this)
        .OnComplete([this, delay] {
            // Assigned to the member so that a new message arriving during the wait or the
            // fade-out can cancel it; otherwise the old fade-out would dim the new text.
            notificationAlphaTween =
                engine::Tween::Float([this] { return alpha(); }, [this](float a) { SetAlpha(a); }, 0.0f,
                                     kFadeSeconds)
                    .SetDelay(delay)
                    .SetTarget(*this);
        });
}

// The target height is fixed when this is called, so the box must be placed first: from y = -200
// it rises to -50. Each step re-reads x and changes only y. The box is held by Ref because it can
// be destroyed separately from this component. With no box an empty tween is returned.
engine::Tween PanelNotifications::GetNotificationMoveTween() {
    engine::RectTransform* box = Box();
    if (!box) return {};
    engine::Ref<engine::RectTransform> ref(box);
    return engine::Tween::Float(
               [ref] { return ref ? ref->anchoredPosition().y : 0.0f; },
               [ref](float y) {
                   if (ref) ref->SetAnchoredPosition({ref->anchoredPosition().x, y});
               },
               box->anchoredPosition().y + kRise, kRiseSeconds)
        .SetDelay(kRiseDelay)
        .SetEase(engine::Ease::OutCubic)
        .SetTarget(*this)
        .OnComplete([this] {
            if (engine::CanvasGroup* group = notification.Get()) group->gameObject().SetActive(false);
        });
}

void PanelNotifications::OnDestroy() {
    notificationMoveTween.Kill();
    notificationAlphaTween.Kill();
}

} // namespace Pobbin::Game::UI
