#pragma once
/// One short message box over the other panels, in two styles: a toast that fades in and out
/// while it floats 150 units up and is gone after 2.6 s, and a notification that stays fully
/// visible for a given time after its 0.5 s fade-in. There is one box, so messages never
/// overlap: a new one takes the box over at once (alpha 0, its text, its height), cutting the
/// earlier fade short. Reached through MenuDirector::panelNotifications.
///
/// Heights are the box's local y in its parent's canvas units; its x comes from
/// `notificationPos`. The tweens run on game time and are tied to this component.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"
#include "game/ui/Label.h"

#include <string>

namespace engine {
class CanvasGroup;
class RectTransform;
} // namespace engine

namespace Pobbin::Game::UI {

class PanelNotifications : public engine::Component {
public:
    /// The message.
    Label notificationText;
    /// The box: its alpha fades it, its object is switched on to show it.
    engine::Ref<engine::CanvasGroup> notification;
    /// Reference placement: the box takes its local x.
    engine::Ref<engine::RectTransform> notificationPos;
    /// The running float-up of a toast, or none.
    engine::Tween notificationMoveTween;
    /// The running fade, or none.
    engine::Tween notificationAlphaTween;

    /// A short toast at local height `newYPos`: in over 0.5 s, out over the next 0.5 s, floating
    /// up from 0.1 s to 2.6 s, when the box switches off.
    void ShowToast(const std::string& text, float newYPos = 0);
    /// A message at local height `newYPos` that stays fully visible `duration` seconds after
    /// its 0.5 s fade-in, then fades out over 0.5 s. A toast still floating keeps floating.
    void ShowNotification(const std::string& text, float duration, float newYPos = 0);
    /// The fade-in to 1 over 0.5 s; when it ends, the fade-out over 0.5 s after `delay`.
    engine::Tween GetNotificationAlphaTween(float delay);
    /// The float-up: local y + 150 over 2.5 s after 0.1 s, out-cubic; then the box switches off.
    engine::Tween GetNotificationMoveTween();

    /// The box's alpha, whether it is switched on, and its local height.
    float alpha() const;
    bool boxActive() const;
    float boxY() const;

    void OnDestroy() override;

private:
    void Place(const std::string& text, float newYPos);
    void SetAlpha(float alpha);
    engine::RectTransform* Box() const;
};

} // namespace Pobbin::Game::UI
