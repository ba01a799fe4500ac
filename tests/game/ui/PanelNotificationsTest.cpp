// The message box on the menu scene's real UI: the toast's and the notification's timelines,
// and one box whose latest message always takes over, so two messages never show at once.
#include "game/ui/PanelNotifications.h"
#include "HudScene.h"

#include <gtest/gtest.h>

namespace {

using namespace hudtest;

class Messages : public PhoneHudTest {
protected:
    void SetUp() override {
        PhoneHudTest::SetUp();
        if (HasFatalFailure()) return;
        box = scene->ui.panelNotifications;
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(scene->ui.director->panelNotifications.Get(), box);
        h.Step();
    }
    UI::PanelNotifications* box = nullptr;
};

struct Sample {
    double t;
    float alpha;
    bool active;
    float y;
};

struct TimelineCase {
    const char* name;
    bool toast;
    float duration;
    float height;
    std::vector<Sample> samples;
};

TEST_F(Messages, ToastAndNotificationFollowTheirTimelines) {
    // The fades ease out-quad: halfway through a fade-in the alpha is 0.75, through a
    // fade-out 0.25.
    const TimelineCase cases[] = {
        {"toast",
         true,
         0,
         100,
         {{0.05, 0.19f, true, 100},
          {0.25, 0.75f, true, -1},
          {0.49, 1.0f, true, -1},
          {0.75, 0.25f, true, -1},
          {1.02, 0.0f, true, -1},
          {2.5, 0.0f, true, -1},
          {2.64, 0.0f, false, 250}}},
        {"notification of 2.5 s",
         false,
         2.5f,
         300,
         {{0.25, 0.75f, true, 300},
          {0.49, 1.0f, true, 300},
          {2.98, 1.0f, true, 300},
          {3.25, 0.25f, true, 300},
          {3.52, 0.0f, true, 300},
          {6.0, 0.0f, true, 300}}},
        {"notification of 0 s",
         false,
         0,
         0,
         {{0.49, 1.0f, true, 0}, {0.75, 0.25f, true, 0}, {1.02, 0.0f, true, 0}}},
    };
    for (const TimelineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const double start = h.clock().RealSeconds();
        if (c.toast)
            box->ShowToast("Hello", c.height);
        else
            box->ShowNotification("Hello", c.duration, c.height);
        EXPECT_TRUE(box->boxActive());
        EXPECT_FLOAT_EQ(box->alpha(), 0.0f);
        EXPECT_EQ(box->notificationText.value(), "Hello");
        for (const Sample& s : c.samples) {
            At(start, s.t);
            SCOPED_TRACE(s.t);
            EXPECT_NEAR(box->alpha(), s.alpha, 0.05f);
            EXPECT_EQ(box->boxActive(), s.active);
            if (s.y >= 0) { EXPECT_NEAR(box->boxY(), s.y, 2.0f); }
        }
        At(start, 7);
    }
}

TEST_F(Messages, TheLatestMessageTakesTheOneBoxOverSoNoneOverlap) {
    const double start = h.clock().RealSeconds();
    box->ShowToast("first", 0);
    At(start, 0.4);
    ASSERT_GT(box->alpha(), 0.6f);
    // A second toast: from alpha 0 with its text at its height; its float starts anew.
    box->ShowToast("second", 50);
    EXPECT_FLOAT_EQ(box->alpha(), 0.0f);
    EXPECT_EQ(box->notificationText.value(), "second");
    EXPECT_FLOAT_EQ(box->boxY(), 50);
    At(start, 0.4 + 0.48);
    EXPECT_GT(box->alpha(), 0.95f) << "the first toast's fade-out was cut off";
    At(start, 2.7);
    EXPECT_TRUE(box->boxActive()) << "the first toast's float no longer switches the box off";
    At(start, 0.4 + 2.64);
    EXPECT_FALSE(box->boxActive());
    EXPECT_NEAR(box->boxY(), 200, 2.0f);

    // A notification during a toast's float: the float goes on and switches the box off at
    // its end, even under the notification.
    const double again = h.clock().RealSeconds();
    box->ShowToast("floating", 0);
    At(again, 1.0);
    box->ShowNotification("staying", 5, 300);
    EXPECT_EQ(box->notificationText.value(), "staying");
    At(again, 2.0);
    EXPECT_NEAR(box->alpha(), 1.0f, 0.05f);
    EXPECT_TRUE(box->boxActive());
    At(again, 2.64);
    EXPECT_FALSE(box->boxActive());
}

} // namespace
