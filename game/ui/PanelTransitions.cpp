/*
 * Gives panels their shared opening and closing: Show activates the object and animates it in by
 * typeOpen, Hide animates it out by typeClose and may deactivate it later. Alpha and punch tweens
 * are kept in handles so that a new transition can stop the old one. isShowing records the latest
 * request, and a delayed deactivation checks it before acting.
 */
#include "game/ui/PanelTransitions.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

namespace Pobbin::Game::UI {

// Only references left unset are filled in from the panel's own object, so a canvas or group
// assigned elsewhere is kept.
void PanelTransitions::Awake() {
    if (!canvasPanel) canvasPanel = gameObject().GetComponent<engine::Canvas>();
    if (!panel) panel = gameObject().GetComponent<engine::CanvasGroup>();
}

// These tweens call back into this panel or scale its transform, so they must not outlive it.
void PanelTransitions::OnDestroy() {
    _alphaTween.Kill();
    _punchTween.Kill();
    _pending.Kill();
}

float PanelTransitions::Alpha() const {
    const engine::CanvasGroup* group = panel.Get();
    return group ? group->alpha() : _headlessAlpha;
}

// The value is also kept in _headlessAlpha, so a panel without a CanvasGroup still gives the fades
// a number to read and advance.
void PanelTransitions::SetAlpha(float alpha) {
    _headlessAlpha = alpha;
    if (engine::CanvasGroup* group = panel.Get()) group->SetAlpha(alpha);
}

void PanelTransitions::Show(float delay) {
    gameObject().SetActive(true);
    isShowing = true;
    switch (typeOpen) {
    case TypeTransitions::Punch:
        // The old fade is stopped before alpha is reset, otherwise it would go on writing alpha
        // against the new one. The fade-in takes half of FadeTime, so the panel is opaque midway
        // through the punch.
        _alphaTween.Kill();
        _punchTween.Kill(true); // back to the resting scale before a new punch
        SetAlpha(0);
        _alphaTween = engine::Tween::Float([this] { return Alpha(); }, [this](float a) { SetAlpha(a); }, 1.0f,
                                           FadeTime * 0.5f)
                          .SetDelay(delay)
                          .SetUpdate(unscaledTime)
                          .SetTarget(*this);
        _punchTween = engine::Tween::PunchScale(transform(), {0.1f, 0.1f, 0.1f}, FadeTime, 0, 1.0f)
                          .SetDelay(delay)
                          .SetUpdate(unscaledTime);
        break;
    case TypeTransitions::Fade:
        _alphaTween.Kill();
        SetAlpha(0);
        _alphaTween =
            engine::Tween::Float([this] { return Alpha(); }, [this](float a) { SetAlpha(a); }, 1.0f, FadeTime)
                .SetDelay(delay)
                .SetUpdate(unscaledTime)
                .SetTarget(*this);
        break;
    case TypeTransitions::None:
        break;
    }
}

void PanelTransitions::Hide() {
    Hide(false, 0);
}

// With obligue set, a Fade panel skips the fade and turns transparent at once; delay then only
// postpones deactivation. Punch closes immediately and uses neither argument. None ignores
// DesactiveWhenHide and deactivates in every case, after delay if there is one.
void PanelTransitions::Hide(bool obligue, float delay) {
    isShowing = false;
    switch (typeClose) {
    case TypeTransitions::Punch:
        _alphaTween.Kill();
        SetAlpha(0);
        gameObject().SetActive(false);
        break;
    case TypeTransitions::Fade:
        _alphaTween.Kill();
        if (!obligue) {
            _alphaTween = engine::Tween::Float([this] { return Alpha(); }, [this](float a) { SetAlpha(a); },
                                               0.0f, FadeTime)
                              .SetDelay(delay)
                              .SetUpdate(unscaledTime)
                              .SetTarget(*this);
            // The extra 0.1 s lets the fade finish first: with a FadeTime of 0.3 and a delay of
            // 0.2, the fade ends at 0.5 s and the object goes off at 0.6 s.
            if (DesactiveWhenHide) ScheduleDeactivate(FadeTime + delay + 0.1f);
        } else {
            SetAlpha(0);
            if (DesactiveWhenHide) {
                if (delay > 0)
                    ScheduleDeactivate(delay);
                else
                    gameObject().SetActive(false);
            }
        }
        break;
    case TypeTransitions::None:
        if (delay > 0)
            ScheduleDeactivate(delay);
        else
            gameObject().SetActive(false);
        break;
    }
}

// timeToHide counts from this call, not from the end of delay: with a delay of 0.5 and a
// timeToHide of 2, hiding starts 1.5 s after the opening does.
void PanelTransitions::ShowWithHide(float timeToHide, float delay) {
    Show(delay);
    // A tween rather than Invoke: it still fires when the panel's object is switched off and on.
    engine::Tween::DelayedCall(timeToHide, [this] { Hide(); }, unscaledTime).SetTarget(*this);
}

void PanelTransitions::DesactiveInTime() {
    gameObject().SetActive(false);
}

// Show leaves a pending call in place and relies on the isShowing test. Example with a FadeTime of
// 0.3: a hide at 0 s schedules 0.4 s, a show follows at 0.1 s and a second hide at 0.2 s; the
// first call would find isShowing false at 0.4 s and cut the fade that ends at 0.5 s, so it is
// replaced by one at 0.6 s.
void PanelTransitions::ScheduleDeactivate(float seconds) {
    // One deactivation pending at a time: an earlier one would fire in the middle of this
    // hide's fade (show, hide, show, hide within a fade).
    _pending.Kill();
    _pending = engine::Tween::DelayedCall(
                   seconds,
                   [this] {
                       // Shown again since the hide that scheduled it: the panel stays.
                       if (!isShowing) DesactiveInTime();
                   },
                   unscaledTime)
                   .SetTarget(*this);
}

} // namespace Pobbin::Game::UI
