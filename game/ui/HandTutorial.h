#pragma once
/// The animated pointing hand with its caption, for taps, slides and press-and-slide gestures.
/// Each gesture puts the fingertip at its start, fades the hand in, plays its steps and loops
/// until it is killed:
///   click            fade in 0.3 s, wrist tilts to (30, 0, 0) 0.3 s, fade out 0.3 s
///   slide            fade in 0.3 s, the finger moves to each point (1 s each), fade out 0.3 s
///   click and slide  fade in, tilt, move to each point, fade out, back to the start at once
/// A caption goes with the tap and press-and-slide gestures: it fades in at the height of the
/// gesture's start.
///
/// Positions are screen points in pixels (origin bottom-left, y up; z is ignored), where the
/// fingertip goes. The tweens run on game time and are tied to this component.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Sequence.h"
#include "game/ui/Label.h"

#include <string>
#include <vector>

namespace engine {
class CanvasGroup;
class RectTransform;
} // namespace engine

namespace Pobbin::Game::UI {

class HandTutorial : public engine::Component {
public:
    /// The hand; its alpha fades the hand in and out.
    engine::Ref<engine::CanvasGroup> handContainer;
    /// The caption box.
    engine::Ref<engine::CanvasGroup> textContainer;
    /// The caption.
    Label tutorialText;
    /// The fingertip: placed and moved on the screen.
    engine::Ref<engine::RectTransform> fingerPivot;
    /// The wrist: tilted to mimic a press.
    engine::Ref<engine::RectTransform> wristPivot;
    /// The looping gestures.
    engine::Sequence handSeqClick;
    engine::Sequence handSeqSlide;
    engine::Sequence handSeqClickAndSlide;

    void SetHandClick(engine::Vector3 posInit);
    void SetHandSlide(engine::Vector3 posInit, engine::Vector3 posEnd);
    void SetHandSlide(engine::Vector3 posInit, const std::vector<engine::Vector3>& positions);
    void SetHandClickAndSlide(engine::Vector3 posInit, engine::Vector3 posEnd);
    void SetHandClickAndSlide(engine::Vector3 posInit, const std::vector<engine::Vector3>& positions);

    /// The caption, then the click gesture.
    void TapWithText(engine::Vector3 posInit, const std::string& text = "");
    /// The caption, then the press-and-slide gesture.
    void ClickAndSlideWithText(engine::Vector3 posInit, engine::Vector3 posEnd, const std::string& text = "");

    /// Empty the caption and kill that gesture.
    void KillTweenClick();
    void KillTweenSlide();
    void KillTweenClickAndSlide();
    /// Empty the caption and kill all three gestures.
    void KillAllTween();

    /// Hand alpha 0 at once.
    void ForceHide();
    /// Hand alpha to 0 over 0.3 s.
    void HideHand();

    /// The hand's alpha and the fingertip's screen point.
    float handAlpha() const;
    engine::Vector3 fingerPosition() const { return _finger; }
    /// Where the running press-and-slide gesture starts and ends (the latest one given).
    engine::Vector3 gestureStart() const { return _gestureStart; }
    engine::Vector3 gestureEnd() const { return _gestureEnd; }

    void OnDestroy() override;

private:
    /// Fingertip at the start, wrist upright, hand invisible, the earlier `sequence` killed.
    void Prepare(engine::Vector3 posInit, engine::Sequence& sequence);
    void SetFinger(engine::Vector3 p);
    void SetHandAlpha(float a);
    engine::Tween FadeHand(float to, float seconds);
    engine::Tween MoveFinger(engine::Vector3 to, float seconds);
    engine::Tween TiltWrist();
    void ShowCaption(const std::string& text, engine::Vector3 posInit, bool textFirst);

    engine::Vector3 _finger;
    engine::Vector3 _gestureStart;
    engine::Vector3 _gestureEnd;
    engine::Tween _handFade;
    engine::Tween _captionFade;
};

} // namespace Pobbin::Game::UI
