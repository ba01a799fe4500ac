// The raycaster and the pointer event sequence: topmost target, groups passed over, press /
// drag / release / click with press positions and deltas, the full-screen surface beneath
// everything, handlers found up the hierarchy, buttons and sliders, touch coordinates.
#include "UiFixture.h"

namespace uitest {
namespace {

class Events : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = &Canvas(0);
        // The HUD-like surface first (beneath), then a button over the lower-left quarter.
        surface = &Target(*canvas, "Surface", {0, 0}, {1, 1});
        surface->SetColor(Color::clear());
        surface->gameObject().AddComponent<Recorder>(&log);
        button = &Target(*canvas, "Button", {0, 0}, {0.5f, 0.5f});
        button->gameObject().AddComponent<Recorder>(&log);
        h.Step();
    }
    RectTransform* canvas = nullptr;
    Image* surface = nullptr;
    Image* button = nullptr;
    std::vector<Recorder::Entry> log;
};

TEST_F(Events, RaycastPicksTheTopmostTargetAndPassesOverLockedGroups) {
    EXPECT_EQ(events().Raycast({100, 100}), &button->gameObject());
    EXPECT_EQ(events().Raycast({900, 1500}), &surface->gameObject());
    EXPECT_EQ(events().Raycast({-5, 100}), nullptr) << "off the screen";
    // Labels do not take hits unless asked to: the press goes to what lies beneath.
    Text& label = Element(*canvas, "Label", {0, 0}, {1, 1}).gameObject().AddComponent<Text>();
    label.SetText("Score: 0");
    EXPECT_EQ(events().Raycast({100, 100}), &button->gameObject());
    label.SetRaycastTarget(true);
    EXPECT_EQ(events().Raycast({100, 100}), &label.gameObject());
    label.gameObject().SetActive(false);

    struct Case {
        const char* what;
        std::function<void()> apply, undo;
    };
    auto& group = button->gameObject().AddComponent<CanvasGroup>();
    const Case cases[] = {
        {"not interactable", [&] { group.SetInteractable(false); }, [&] { group.SetInteractable(true); }},
        {"does not block raycasts", [&] { group.SetBlocksRaycasts(false); },
         [&] { group.SetBlocksRaycasts(true); }},
        {"not a raycast target", [&] { button->SetRaycastTarget(false); },
         [&] { button->SetRaycastTarget(true); }},
        {"deactivated", [&] { button->gameObject().SetActive(false); },
         [&] { button->gameObject().SetActive(true); }},
        {"image disabled", [&] { button->SetEnabled(false); }, [&] { button->SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.apply();
        EXPECT_EQ(events().Raycast({100, 100}), &surface->gameObject()) << "without waiting for a frame";
        c.undo();
        EXPECT_EQ(events().Raycast({100, 100}), &button->gameObject());
    }

    // A group above the button locks it too; alpha alone does not.
    auto& parentGroup = canvas->gameObject().AddComponent<CanvasGroup>();
    parentGroup.SetAlpha(0);
    EXPECT_EQ(events().Raycast({100, 100}), &button->gameObject());
    parentGroup.SetInteractable(false);
    EXPECT_EQ(events().Raycast({100, 100}), nullptr);
    // A canvas with no raycaster is drawn but never hit.
    parentGroup.SetInteractable(true);
    canvas->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_EQ(events().Raycast({100, 100}), nullptr);
}

TEST_F(Events, HigherCanvasTakesThePointerFirst) {
    RectTransform& top = Canvas(0, 3, "Overlay");
    Image& cover = Target(top, "Cover", {0, 0}, {1, 1});
    EXPECT_EQ(events().Raycast({100, 100}), &cover.gameObject());
    top.GetComponent<engine::Canvas>()->SetSortingOrder(-3);
    EXPECT_EQ(events().Raycast({100, 100}), &button->gameObject());
}

TEST_F(Events, PressDragReleaseSequenceWithPressPositionAndDeltas) {
    const float threshold = events().DragThresholdPixels();
    EXPECT_FLOAT_EQ(threshold, 10.0f * 420 / 160) << "the phone profile's density";

    events().PointerDown(3, {600, 1200});
    events().PointerMove(3, {605, 1200}); // under the threshold: no drag yet
    events().PointerMove(3, {600 + threshold + 1, 1200});
    events().PointerMove(3, {600 + threshold + 1, 1150});
    events().PointerUp(3, {600 + threshold + 1, 1150});
    EXPECT_EQ(Names(log),
              (std::vector<std::string>{"Surface:down", "Surface:begin", "Surface:drag", "Surface:drag",
                                        "Surface:up", "Surface:click", "Surface:end"}));
    for (const auto& e : log) {
        EXPECT_EQ(e.data.pointerId, 3);
        EXPECT_EQ(e.data.pressPosition, Vector2(600, 1200)) << e.what;
    }
    EXPECT_EQ(log[0].data.position, Vector2(600, 1200));
    EXPECT_EQ(log[0].data.delta, Vector2(0, 0));
    EXPECT_FALSE(log[0].data.dragging);
    EXPECT_EQ(log[2].data.position, Vector2(600 + threshold + 1, 1200));
    EXPECT_NEAR(log[2].data.delta.x, threshold - 4, 1e-4f) << "since the previous move";
    EXPECT_TRUE(log[2].data.dragging);
    EXPECT_EQ(log[3].data.delta, Vector2(0, -50));
    EXPECT_EQ(log[4].data.position, Vector2(600 + threshold + 1, 1150));
    EXPECT_FALSE(events().IsPointerDown(3));
}

TEST_F(Events, ClickNeedsTheReleaseOverThePressedElement) {
    events().PointerDown(0, {100, 100});
    events().PointerUp(0, {100, 100});
    EXPECT_EQ(Names(log), (std::vector<std::string>{"Button:down", "Button:up", "Button:click"}));
    log.clear();

    // Released over the surface: the button gets its release but no click, and its own drag.
    events().PointerDown(0, {100, 100});
    events().PointerUp(0, {900, 1500});
    EXPECT_EQ(Names(log), (std::vector<std::string>{"Button:down", "Button:begin", "Button:drag", "Button:up",
                                                    "Button:end"}));
}

// A clickable (press, release, click; no drag) over a draggable panel: dragging hands the
// press over to the panel.
class Clicker : public Component,
                public IPointerDownHandler,
                public IPointerClickHandler,
                public IPointerUpHandler {
public:
    int clicks = 0, ups = 0;
    void OnPointerDown(const PointerEventData&) override {}
    void OnPointerClick(const PointerEventData&) override { ++clicks; }
    void OnPointerUp(const PointerEventData&) override { ++ups; }
};

TEST_F(Events, HandlersAreFoundUpTheHierarchyAndADragTakesTheClickAway) {
    // The button's child has no handler: presses on it go to the button.
    Image& icon = Target(*button->rectTransform(), "Icon", {0.25f, 0.25f}, {0.75f, 0.75f});
    events().PointerDown(0, {270, 480});
    events().PointerUp(0, {270, 480});
    ASSERT_EQ(events().Raycast({270, 480}), &icon.gameObject());
    EXPECT_EQ(Names(log), (std::vector<std::string>{"Button:down", "Button:up", "Button:click"}));
    log.clear();

    Image& item = Target(*surface->rectTransform(), "Item", {0.6f, 0.6f}, {0.9f, 0.9f});
    auto& clicker = item.gameObject().AddComponent<Clicker>();
    h.Step();
    const Vector2 at{800, 1400};
    ASSERT_EQ(events().Raycast(at), &item.gameObject());
    events().PointerDown(0, at);
    events().PointerUp(0, at);
    EXPECT_EQ(clicker.clicks, 1);
    EXPECT_TRUE(log.empty()) << "the surface below is not told";

    events().PointerDown(0, at);
    events().PointerMove(0, at + Vector2(0, 100));
    EXPECT_EQ(clicker.ups, 2) << "let go when the surface's drag began";
    events().PointerUp(0, at);
    EXPECT_EQ(clicker.clicks, 1) << "no click after the drag took over";
    EXPECT_EQ(Names(log),
              (std::vector<std::string>{"Surface:begin", "Surface:drag", "Surface:drag", "Surface:end"}));
}

TEST_F(Events, APressOutsideEveryOtherTargetReachesTheFullScreenSurface) {
    // Panels of buttons over the surface; one of them invisible and locked by its group.
    Image& locked = Target(*canvas, "Locked", {0, 0}, {1, 1});
    locked.gameObject().AddComponent<Recorder>(&log);
    locked.gameObject().AddComponent<CanvasGroup>().SetInteractable(false);
    const Vector2 presses[] = {{540, 1800}, {1000, 100}, {600, 1000}, {1079, 1919}};
    for (Vector2 p : presses) {
        events().PointerDown(1, p);
        events().PointerUp(1, p);
    }
    ASSERT_EQ(log.size(), 12u);
    for (const auto& e : log)
        EXPECT_EQ(e.what.rfind("Surface:", 0), 0u) << e.what;
}

TEST_F(Events, PointersAreIndependentAndAPauseReleasesThem) {
    events().PointerDown(-1, {100, 100}); // the mouse on the button
    events().PointerDown(0, {900, 1500}); // a finger on the surface
    events().PointerMove(0, {900, 1400});
    events().PointerUp(-1, {100, 100});
    EXPECT_EQ(Names(log), (std::vector<std::string>{"Button:down", "Surface:down", "Surface:begin",
                                                    "Surface:drag", "Button:up", "Button:click"}));
    ASSERT_TRUE(events().IsPointerDown(0));
    EXPECT_EQ(events().pointer(0)->position, Vector2(900, 1400));
    log.clear();
    h.world().NotifyPause(true);
    EXPECT_FALSE(events().IsPointerDown(0));
    EXPECT_EQ(Names(log), (std::vector<std::string>{"Surface:up", "Surface:click", "Surface:end"}));

    // A move with nothing pressed (a hovering mouse) and a stray release do nothing.
    log.clear();
    events().PointerMove(-1, {10, 10});
    events().PointerUp(7, {10, 10});
    EXPECT_TRUE(log.empty());
}

TEST_F(Events, ButtonsClickWhenInteractableAndSlidersFollowThePointer) {
    auto& b = button->gameObject().AddComponent<Button>();
    int clicks = 0;
    b.onClick.AddListener([&] { ++clicks; });
    events().PointerDown(0, {100, 100});
    events().PointerUp(0, {100, 100});
    EXPECT_EQ(clicks, 1);
    b.interactable = false;
    events().PointerDown(0, {100, 100});
    events().PointerUp(0, {100, 100});
    EXPECT_EQ(clicks, 1);

    // A horizontal slider across the top half, its fill following the value.
    RectTransform& track = Element(*canvas, "Slider", {0, 0.5f}, {1, 0.6f});
    track.gameObject().AddComponent<Image>();
    RectTransform& fill = Element(track, "Fill", {0, 0}, {1, 1});
    auto& slider = track.gameObject().AddComponent<Slider>();
    slider.fillRect = &fill;
    slider.SetRange(0, 10);
    slider.SetWholeNumbers(true);
    std::vector<float> seen;
    slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    h.Step();
    events().PointerDown(0, {270, 1000});
    EXPECT_FLOAT_EQ(slider.value(), 3); // a quarter of the way: 2.5, rounded half away from zero
    events().PointerMove(0, {1080 * 0.71f, 1000});
    EXPECT_FLOAT_EQ(slider.value(), 7);
    events().PointerMove(0, {5000, 1000});
    EXPECT_FLOAT_EQ(slider.value(), 10);
    events().PointerUp(0, {5000, 1000});
    EXPECT_EQ(seen, (std::vector<float>{3, 7, 10}));
    EXPECT_EQ(fill.anchorMax(), Vector2(1, 1));
    slider.SetValue(5);
    EXPECT_EQ(fill.anchorMax(), Vector2(0.5f, 1));
    slider.interactable = false;
    events().PointerDown(0, {100, 1000});
    events().PointerUp(0, {100, 1000});
    EXPECT_FLOAT_EQ(slider.value(), 5);
}

TEST(TouchCoordinates, NormalisedTopLeftBecomesBottomLeftPixels) {
    struct Case {
        float nx, ny;
        int w, h;
        Vector2 expected;
    };
    const Case cases[] = {
        {0, 0, 1080, 1920, {0, 1920}},
        {1, 1, 1080, 1920, {1080, 0}},
        {0.5f, 0.5f, 1080, 1920, {540, 960}},
        {0.25f, 0.1f, 1170, 2532, {292.5f, 2278.8f}},
    };
    for (const Case& c : cases) {
        const Vector2 p = EventSystem::TouchToScreen(c.nx, c.ny, c.w, c.h);
        EXPECT_NEAR(p.x, c.expected.x, 1e-2f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-2f);
    }
}

} // namespace
} // namespace uitest
