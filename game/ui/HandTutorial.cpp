/*
 * Builds looping hand gestures from small tweens that read and write this component's own state.
 * Each gesture goes through Prepare, which resets finger, wrist and alpha and replaces one of the
 * three sequences, then appends its steps and loops them. The caption variants start the caption's
 * fade first and the gesture second. Prepare kills only the sequence it is handed, so a gesture of
 * another kind keeps looping until its own kill method or KillAllTween ends it.
 */
#include "game/ui/HandTutorial.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Pobbin::Game::UI {

namespace {
constexpr float kFadeSeconds = 0.3f;
constexpr float kTiltSeconds = 0.3f;
constexpr float kMoveSeconds = 1.0f;
const engine::Vector3 kPressTilt{30, 0, 0};
} // namespace

// --- state -----------------------------------------------------------------------------------

float HandTutorial::handAlpha() const {
    const engine::CanvasGroup* group = handContainer.Get();
    return group ? group->alpha() : 0.0f;
}

void HandTutorial::SetHandAlpha(float a) {
    if (engine::CanvasGroup* group = handContainer.Get()) group->SetAlpha(a);
}

// The whole point is kept in _finger, which MoveFinger tweens from, and the element gets x and y.
// Gestures therefore advance, and fingerPosition() answers, even without a fingerPivot.
void HandTutorial::SetFinger(engine::Vector3 p) {
    _finger = p;
    if (engine::RectTransform* finger = fingerPivot.Get()) finger->SetPosition({p.x, p.y});
}

// The tweens' getters and setters capture `this`, so none of them may outlive the component.
void HandTutorial::OnDestroy() {
    handSeqClick.Kill();
    handSeqSlide.Kill();
    handSeqClickAndSlide.Kill();
    _handFade.Kill();
    _captionFade.Kill();
}

// --- the steps of a gesture ------------------------------------------------------------------

engine::Tween HandTutorial::FadeHand(float to, float seconds) {
    return engine::Tween::Float([this] { return handAlpha(); }, [this](float a) { SetHandAlpha(a); }, to, seconds)
        .SetTarget(*this);
}

engine::Tween HandTutorial::MoveFinger(engine::Vector3 to, float seconds) {
    return engine::Tween::Vector([this] { return _finger; }, [this](engine::Vector3 p) { SetFinger(p); }, to,
                                 seconds)
        .SetTarget(*this);
}

engine::Tween HandTutorial::TiltWrist() {
    if (engine::RectTransform* wrist = wristPivot.Get())
        return engine::Tween::Rotate(wrist->transform(), kPressTilt, kTiltSeconds);
    // Without a wrist, a pause of the same length takes the tilt's place and the gesture keeps its
    // timing.
    return engine::Tween::Interval(kTiltSeconds);
}

void HandTutorial::Prepare(engine::Vector3 posInit, engine::Sequence& sequence) {
    SetFinger(posInit);
    if (engine::RectTransform* wrist = wristPivot.Get())
        wrist->transform().SetLocalRotation(engine::Quaternion::Euler(0, 0, 0));
    // A fade started by HideHand would go on writing the alpha alongside the new sequence, so it
    // ends before the alpha is reset.
    _handFade.Kill();
    SetHandAlpha(0);
    // Killed before the member is overwritten, since afterwards nothing here refers to the old
    // loop.
    sequence.Kill();
    sequence = engine::Sequence::Create().SetTarget(*this);
}

// --- gestures --------------------------------------------------------------------------------

void HandTutorial::SetHandClick(engine::Vector3 posInit) {
    // One round lasts 0.3 + 0.3 + 0.3 = 0.9 s, and -1 repeats it without end.
    Prepare(posInit, handSeqClick);
    handSeqClick.Append(FadeHand(1, kFadeSeconds))
        .Append(TiltWrist())
        .Append(FadeHand(0, kFadeSeconds))
        .SetLoops(-1, engine::LoopType::Restart);
}

void HandTutorial::SetHandSlide(engine::Vector3 posInit, engine::Vector3 posEnd) {
    SetHandSlide(posInit, std::vector<engine::Vector3>{posEnd});
}

void HandTutorial::SetHandSlide(engine::Vector3 posInit, const std::vector<engine::Vector3>& positions) {
    Prepare(posInit, handSeqSlide);
    handSeqSlide.Append(FadeHand(1, kFadeSeconds));
    // Two points make a round of 0.3 + 2 * 1 + 0.3 = 2.6 s; an empty list leaves just the two
    // fades.
    for (const engine::Vector3& p : positions)
        handSeqSlide.Append(MoveFinger(p, kMoveSeconds));
    // The loop's restart brings the finger back to the start.
    handSeqSlide.Append(FadeHand(0, kFadeSeconds)).SetLoops(-1, engine::LoopType::Restart);
}

void HandTutorial::SetHandClickAndSlide(engine::Vector3 posInit, engine::Vector3 posEnd) {
    SetHandClickAndSlide(posInit, std::vector<engine::Vector3>{posEnd});
}

void HandTutorial::SetHandClickAndSlide(engine::Vector3 posInit, const std::vector<engine::Vector3>& positions) {
    Prepare(posInit, handSeqClickAndSlide);
    _gestureStart = posInit;
    // The last point is the gesture's end; with an empty list it ends where it starts.
    _gestureEnd = positions.empty() ? posInit : positions.back();
    handSeqClickAndSlide.Append(FadeHand(1, kFadeSeconds)).Append(TiltWrist());
    for (const engine::Vector3& p : positions)
        handSeqClickAndSlide.Append(MoveFinger(p, kMoveSeconds));
    // The jump back follows the fade-out, so the finger returns unseen. It takes 0 s, so a round
    // to a single point lasts 0.3 + 0.3 + 1 + 0.3 = 1.9 s.
    handSeqClickAndSlide.Append(FadeHand(0, kFadeSeconds))
        .Append(MoveFinger(posInit, 0))
        .SetLoops(-1, engine::LoopType::Restart);
}

// --- captions --------------------------------------------------------------------------------

void HandTutorial::ShowCaption(const std::string& text, engine::Vector3 posInit, bool textFirst) {
    engine::CanvasGroup* box = textContainer.Get();
    // textFirst decides only whether the text changes before or after the box's alpha drops to 0;
    // both happen within this call.
    if (textFirst) tutorialText.Set(text);
    if (box) box->SetAlpha(0);
    if (!textFirst) tutorialText.Set(text);
    if (box) {
        // Only the height follows the gesture; the box keeps its own x.
        if (auto* rt = box->gameObject().GetComponent<engine::RectTransform>())
            rt->SetPosition({rt->position().x, posInit.y});
    }
    // The earlier fade is killed so that two tweens never write the box's alpha at the same time.
    _captionFade.Kill();
    _captionFade = engine::Tween::Float(
                       [this] { return textContainer ? textContainer->alpha() : 0.0f; },
                       [this](float a) {
                           if (engine::CanvasGroup* g = textContainer.Get()) g->SetAlpha(a);
                       },
                       1.0f, kFadeSeconds)
                       .SetTarget(*this);
}

void HandTutorial::TapWithText(engine::Vector3 posInit, const std::string& text) {
    ShowCaption(text, posInit, true);
    SetHandClick(posInit);
}

void HandTutorial::ClickAndSlideWithText(engine::Vector3 posInit, engine::Vector3 posEnd, const std::string& text) {
    ShowCaption(text, posInit, false);
    SetHandClickAndSlide(posInit, posEnd);
}

// --- ending ----------------------------------------------------------------------------------

void HandTutorial::KillTweenClick() {
    // The kill methods clear the caption's text but leave the hand's alpha alone; hiding the hand
    // is up to ForceHide or HideHand.
    tutorialText.Set("");
    handSeqClick.Kill();
}

void HandTutorial::KillTweenSlide() {
    tutorialText.Set("");
    handSeqSlide.Kill();
}

void HandTutorial::KillTweenClickAndSlide() {
    tutorialText.Set("");
    handSeqClickAndSlide.Kill();
}

void HandTutorial::KillAllTween() {
    tutorialText.Set("");
    handSeqClick.Kill();
    handSeqSlide.Kill();
    handSeqClickAndSlide.Kill();
}

// A gesture that is still looping goes on writing the same alpha, so the hand stays hidden only
// once that gesture has been killed. The same holds for HideHand.
void HandTutorial::ForceHide() {
    _handFade.Kill();
    SetHandAlpha(0);
}

void HandTutorial::HideHand() {
    _handFade.Kill();
    _handFade = FadeHand(0, kFadeSeconds);
}

} // namespace Pobbin::Game::UI
