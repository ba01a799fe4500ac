#pragma once
/// The base of every panel: a UI object with its own canvas and a canvas group whose alpha
/// makes the whole panel visible or invisible, shown and hidden with a transition.
///
/// The panel's object is meant to carry a Canvas, a CanvasGroup and a GraphicRaycaster (the
/// panel factories add them); `canvasPanel` and `panel` are taken from the object when they
/// were not set before it woke. Without a canvas group the transitions only switch the object
/// on and off. The alpha and punch tweens run on game time, tied to this component.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"

#include <cstdint>

namespace engine {
class Canvas;
class CanvasGroup;
} // namespace engine

namespace Pobbin::Game::UI {

/// How a panel appears or disappears.
enum class TypeTransitions : int32_t {
    None = 0,  ///< at once
    Fade = 1,  ///< the alpha over FadeTime
    Punch = 2, ///< on show a quick fade-in and a scale punch; on close at once
};

class PanelTransitions : public engine::Component {
public:
    /// The panel's own canvas; held for subclasses and the scene.
    engine::Ref<engine::Canvas> canvasPanel;
    /// The group whose alpha the transitions animate (0 invisible, 1 visible).
    engine::Ref<engine::CanvasGroup> panel;
    TypeTransitions typeOpen = TypeTransitions::None;
    TypeTransitions typeClose = TypeTransitions::None;
    /// Length of a transition, seconds.
    float FadeTime = 0;
    /// A fade-out ends by deactivating the panel's object.
    bool DesactiveWhenHide = true;
    /// True from Show until the next Hide.
    bool isShowing = false;
    /// Transitions run on real time rather than game time: for a panel shown while the game
    /// clock is stopped (the pause panel).
    bool unscaledTime = false;

    /// Hide(false, 0).
    virtual void Hide();
    /// Hides with `typeClose`; `obligue` cuts a fade short (alpha 0 at once). `delay` seconds.
    virtual void Hide(bool obligue, float delay = 0);
    /// Activates the panel and shows it with `typeOpen` after `delay` seconds.
    virtual void Show(float delay = 0);
    /// Show(delay), and the parameterless Hide() `timeToHide` seconds after this call.
    virtual void ShowWithHide(float timeToHide, float delay = 0);
    /// Deactivates the panel's object. Hide schedules it; a scheduled call that comes due after
    /// the panel was shown again is dropped.
    void DesactiveInTime();

    void Awake() override;
    void OnDestroy() override;

protected:
    float Alpha() const;
    void SetAlpha(float alpha);

private:
    void ScheduleDeactivate(float seconds);

    engine::Tween _alphaTween;
    engine::Tween _punchTween;
    engine::Tween _pending;   ///< a scheduled deactivation
    float _headlessAlpha = 1; ///< the alpha kept without a canvas group
};

} // namespace Pobbin::Game::UI
