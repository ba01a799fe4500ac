#pragma once
/// The first-run tutorial overlay, shown by the match director on the tutorial level. Its
/// routine greets the player with two messages, shows the hand dragging the camera until the
/// player has dragged for 1.5 s in all, then shows the hand for the throw and sets the game
/// state to Game; the first throw ends the overlay. A press hides the hand and the release
/// shows the current gesture again, so the hint stays away while the finger is down.
///
/// The drag time is measured on the game clock between the press and the drag events (a
/// pause of the finger counts at most kMaxDragGap), so a slow stream of drag events unlocks
/// the throw as soon as a fast one does.
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/PointerEventData.h"
#include "game/ui/PanelTransitions.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class RectTransform;
} // namespace engine

namespace Pobbin::Game::UI {

class HandTutorial;

class PanelTutorial : public PanelTransitions {
public:
    /// Drag time that completes the camera step, seconds.
    static constexpr float kCameraDragSeconds = 1.5f;
    /// The most one gap between drag events counts, seconds.
    static constexpr float kMaxDragGap = 0.2f;

    inline static const char* const kGreeting = "Hi, I'm Kwimbo";
    inline static const char* const kGoal = "Please help me reach the candy";
    inline static const char* const kCameraHint =
        "Drag your finger on the screen without touching Kwimbo to move the camera";
    inline static const char* const kThrowHint = "Drag and release from Kwimbo to throw him";
    inline static const char* const kThrown = "Great! Now let's get that candy";
    inline static const char* const kTapHint = "TAP HERE";

    /// The hand and caption.
    engine::Ref<HandTutorial> handTutorial;
    /// Shown from the start of the tutorial until the camera step.
    engine::Ref<engine::Image> tutorialBlock;
    /// Anchors of the hand: 0 and 1 start and end of the camera gesture, 2 and 3 of the throw.
    std::vector<engine::Ref<engine::RectTransform>> tutorialPos;
    /// Caption of the current gesture.
    std::string info;

    /// The base Show, the block on, then the tutorial routine (not a second one while one runs).
    void Show(float delay = 0) override;
    using PanelTransitions::Hide;

    /// Hub handlers.
    void OnPress(const engine::PointerEventData& event);
    void OnRelease(const engine::PointerEventData& event);
    void MoveCamera(const engine::PointerEventData& event);
    /// Any throw: the "Great!" message, the hand away, the overlay hides.
    void PlayerThrowed(int playerID);

    void HideHandSlide();
    void ShowHandSlide(engine::Vector3 initPos, engine::Vector3 endPos, const std::string& text);
    void ShowHandTap();
    void HideHandTap();

    /// The screen point of anchor `index` (zero when it is missing).
    engine::Vector3 AnchorPosition(int index) const;

    int posIndex() const { return _posIndex; }
    bool cameraRotated() const { return _cameraRotated; }
    float dragTimer() const { return _dragTimer; }
    /// The tutorial routine is under way.
    bool routineRunning() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine TutorialRoutine();
    void Toast(const char* text);
    void SetBlock(bool active);
    void ShowCurrentGesture();

    int _posIndex = 0;
    bool _cameraRotated = false;
    float _dragTimer = 0;
    float _lastDragTime = 0; ///< game-clock seconds of the press or the latest drag event
    engine::RoutineHandle _routine;
    bool _subscribed = false;
};

} // namespace Pobbin::Game::UI
