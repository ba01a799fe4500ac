/*
 * Exercises the static screen state: the named device profiles, lookup by name, and how a resize
 * carries the safe area along. That state outlives a single test, so the fixture puts the desktop
 * profile and its 720 by 1280 size back after each one. Without that, the result of a test could
 * depend on what ran before it.
 */
#include "engine/platform/Screen.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::Rect;
using engine::Screen;

class ScreenTest : public ::testing::Test {
protected:
    void TearDown() override {
        (void)Screen::UseProfile("desktop");
        Screen::SetSize(720, 1280);
    }
};

TEST_F(ScreenTest, ProfilesSetSizeDensityAndSafeArea) {
    struct Case {
        const char* name;
        int width, height;
        Rect safeArea;
    };
    // Rect takes x, y, width and height. The notched phone loses 102 pixels where y starts and 141
    // at the far end, leaving 2532 - 141 - 102 = 2289.
    const Case cases[] = {
        {"phone", 1080, 1920, Rect(0, 0, 1080, 1920)},
        {"notched-phone", 1170, 2532, Rect(0, 102, 1170, 2532 - 141 - 102)},
        {"tablet", 1536, 2048, Rect(0, 0, 1536, 2048)},
        {"desktop", 720, 1280, Rect(0, 0, 720, 1280)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Screen::UseProfile(c.name));
        EXPECT_EQ(Screen::profile().name, c.name);
        EXPECT_EQ(Screen::width(), c.width);
        EXPECT_EQ(Screen::height(), c.height);
        EXPECT_EQ(Screen::safeArea(), c.safeArea);
        EXPECT_EQ(Screen::currentResolution(), (engine::Resolution{c.width, c.height, 60}));
        EXPECT_GT(Screen::dpi(), 0.0f);
        // Density is relative to 160 dpi, so 320 dpi would give 2.0.
        EXPECT_FLOAT_EQ(Screen::density(), Screen::dpi() / 160.0f);
    }
}

TEST_F(ScreenTest, NamesListEveryProfileAndFindWorks) {
    const auto names = Screen::ProfileNames();
    for (const char* expected : {"phone", "notched-phone", "tablet", "desktop"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
        ASSERT_NE(Screen::FindProfile(expected), nullptr);
        EXPECT_EQ(Screen::FindProfile(expected)->name, expected);
    }
    EXPECT_EQ(names.size(), Screen::Profiles().size());
    EXPECT_EQ(Screen::FindProfile("Phone"), nullptr);
}

TEST_F(ScreenTest, UnknownProfileIsAnErrorAndChangesNothing) {
    // Starting from a profile other than desktop tells "nothing changed" apart from a fall back to
    // the default.
    ASSERT_TRUE(Screen::UseProfile("tablet"));
    const auto result = Screen::UseProfile("watch");
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("\"watch\""), std::string::npos) << result.error;
    // The message must also name the profiles that do exist.
    EXPECT_NE(result.error.find("notched-phone"), std::string::npos) << result.error;
    EXPECT_EQ(Screen::profile().name, "tablet");
    EXPECT_EQ(Screen::width(), 1536);
    EXPECT_FALSE(Screen::UseProfile(""));
}

TEST_F(ScreenTest, ResizeScalesTheUnsafeEdges) {
    ASSERT_TRUE(Screen::UseProfile("notched-phone"));
    Screen::SetSize(585, 1266); // the phone at half size in a desktop window
    EXPECT_EQ(Screen::width(), 585);
    EXPECT_EQ(Screen::height(), 1266);
    // 141 / 2 = 70.5 rounds away from zero; 102 / 2 = 51.
    EXPECT_EQ(Screen::safeArea(), Rect(0, 51, 585, 1266 - 71 - 51));
    // The display mode is the window layer's own report, not the window size.
    EXPECT_EQ(Screen::currentResolution(), (engine::Resolution{1170, 2532, 60}));
    Screen::SetCurrentResolution({2560, 1440, 144});
    EXPECT_EQ(Screen::currentResolution(), (engine::Resolution{2560, 1440, 144}));
    // Sizes of zero or below must give an empty safe area, not negative extents.
    Screen::SetSize(-5, 0);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 0, 0));
}

} // namespace
