// The tutorial's hand on the menu scene's real UI: each gesture's loop as the player sees it
// (fade, press tilt, slides, the way back to the start), the caption at the gesture's height,
// and killing a gesture.
#include "game/ui/HandTutorial.h"
#include "HudScene.h"
#include "game/ui/PanelTutorial.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace hudtest;
using engine::Vector3;

class Hand : public PhoneHudTest {
protected:
    void SetUp() override {
        PhoneHudTest::SetUp();
        if (HasFatalFailure()) return;
        // The overlay's objects on, without its routine: the hand alone.
        scene->ui.panelTutorial->gameObject().SetActive(true);
        hand = scene->ui.panelTutorial->handTutorial.Get();
        ASSERT_NE(hand, nullptr);
        h.Step();
    }
    /// Degrees the wrist is turned from upright.
    float Tilt() const {
        return engine::Quaternion::Angle(hand->wristPivot->transform().localRotation(),
                                         engine::Quaternion::identity());
    }
    static void Near(Vector3 a, Vector3 b) {
        EXPECT_NEAR(a.x, b.x, 1.0f);
        EXPECT_NEAR(a.y, b.y, 1.0f);
    }

    UI::HandTutorial* hand = nullptr;
};

const Vector3 kA{800, 1100, 0}, kB{300, 1100, 0}, kC{300, 600, 0};

struct Sample {
    double t;
    float alpha;   ///< -1: not checked
    float tilt;    ///< degrees; -1: not checked
    Vector3 where; ///< the fingertip; x < 0: not checked
};

struct GestureCase {
    const char* name;
    std::function<void(UI::HandTutorial&)> start;
    std::vector<Sample> samples;
};

TEST_F(Hand, EachGestureLoopsThroughItsSteps) {
    const GestureCase cases[] = {
        {"click",
         [](UI::HandTutorial& hd) { hd.SetHandClick(kA); },
         {{0.0, 0, 0, kA},
          {0.29, 1, 0, kA},
          {0.6, -1, 30, kA},
          {0.89, 0, 30, kA},
          {0.95, -1, 0, kA},
          {1.5, -1, 30, kA}}},
        {"click and slide",
         [](UI::HandTutorial& hd) { hd.SetHandClickAndSlide(kA, kB); },
         {{0.0, 0, 0, kA},
          {0.29, 1, -1, kA},
          {0.6, 1, 30, kA},
          {1.59, 1, 30, kB},
          {1.89, 0, -1, kB},
          {1.95, -1, 0, kA},
          {2.2, 1, -1, kA}}},
        {"slide through a list",
         [](UI::HandTutorial& hd) {
             hd.SetHandSlide(kA, std::vector<Vector3>{kB, kC});
         },
         {{0.0, 0, 0, kA}, {1.29, 1, 0, kB}, {2.29, 1, 0, kC}, {2.59, 0, 0, kC}, {2.65, -1, 0, kA}}},
    };
    for (const GestureCase& c : cases) {
        SCOPED_TRACE(c.name);
        hand->KillAllTween();
        const double start = h.clock().RealSeconds();
        c.start(*hand);
        for (const Sample& s : c.samples) {
            At(start, s.t);
            SCOPED_TRACE(s.t);
            if (s.alpha >= 0) { EXPECT_NEAR(hand->handAlpha(), s.alpha, 0.04f); }
            if (s.tilt >= 0) { EXPECT_NEAR(Tilt(), s.tilt, 1.5f); }
            if (s.where.x >= 0) Near(hand->fingerPosition(), s.where);
        }
    }
    // The fingertip is drawn where the gesture puts it.
    h.Step();
    const engine::Vector2 drawn = hand->fingerPivot->position();
    EXPECT_NEAR(drawn.x, hand->fingerPosition().x, 1.0f);
    EXPECT_NEAR(drawn.y, hand->fingerPosition().y, 1.0f);
}

TEST_F(Hand, TheCaptionFadesInAtTheGestureHeightAndAKillEmptiesIt) {
    auto* box = hand->textContainer.Get();
    auto* boxRect = box->gameObject().GetComponent<engine::RectTransform>();
    const double start = h.clock().RealSeconds();
    hand->ClickAndSlideWithText(kA, kB, "Drag here");
    EXPECT_EQ(hand->tutorialText.value(), "Drag here");
    EXPECT_FLOAT_EQ(box->alpha(), 0.0f);
    At(start, 0.35);
    EXPECT_NEAR(box->alpha(), 1.0f, 0.02f);
    EXPECT_NEAR(boxRect->position().y, kA.y, 1.0f) << "the box's pivot at the gesture's height";
    // It stands above the fingertip, clear of the hand.
    EXPECT_GT(boxRect->screenRect().y, kA.y);

    At(start, 1.0);
    const Vector3 stopped = hand->fingerPosition();
    hand->KillTweenClickAndSlide();
    EXPECT_EQ(hand->tutorialText.value(), "");
    EXPECT_FALSE(hand->handSeqClickAndSlide.IsActive());
    At(start, 1.5);
    Near(hand->fingerPosition(), stopped);
    EXPECT_NEAR(box->alpha(), 1.0f, 0.02f) << "the caption box stays";

    // The tap hint and hiding the hand.
    hand->TapWithText(kC, "TAP HERE");
    EXPECT_EQ(hand->tutorialText.value(), "TAP HERE");
    EXPECT_TRUE(hand->handSeqClick.IsActive());
    At(start, 1.8);
    ASSERT_GT(hand->handAlpha(), 0.5f);
    hand->KillTweenClick();
    hand->HideHand();
    At(start, 2.12);
    EXPECT_NEAR(hand->handAlpha(), 0.0f, 0.02f);
    hand->SetHandClick(kA);
    At(start, 2.3);
    hand->ForceHide();
    EXPECT_FLOAT_EQ(hand->handAlpha(), 0.0f);
}

} // namespace
