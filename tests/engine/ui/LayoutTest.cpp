// Canvas scaling over the device profiles, the rect rule of anchors and pivots, local scale in
// the hierarchy, canvas groups, resizing, and layout only after a change.
#include "UiFixture.h"

#include "engine/app/UiOverlay.h"
#include "engine/render/Overlay.h"

#include <cmath>

namespace uitest {
namespace {

using Layout = UiFixture;

// One row of the scaler table: a device profile, the width/height blend and the scale it must
// give. The profile is applied with UseProfile, so the screen size comes from there and not from
// the row.
struct ScalerCase {
    const char* profile;
    float match;
    float expected; // canvas units to pixels for the 1080 x 1920 reference
};

// Width ratio at match 0, height ratio at 1, their geometric mean at 0.5.
const ScalerCase kScalerCases[] = {
    {"phone", 0, 1},
    {"phone", 1, 1},
    {"notched-phone", 0, 1170.0f / 1080},
    {"notched-phone", 1, 2532.0f / 1920},
    {"notched-phone", 0.5f, std::sqrt(1170.0f / 1080 * 2532.0f / 1920)},
    {"tablet", 0, 1536.0f / 1080},
    {"tablet", 1, 2048.0f / 1920},
    {"tablet", 0.5f, std::sqrt(1536.0f / 1080 * 2048.0f / 1920)},
    {"desktop", 0, 720.0f / 1080},
    {"desktop", 1, 1280.0f / 1920},
};

// Checks the scale twice per row: once from the static ComputeScale, once as a canvas applies it
// to a real element. On the notched phone the ratios are 1170/1080 = 1.083 and 2532/1920 = 1.319,
// so match 0.5 expects the root of their product, about 1.195, and not the arithmetic mean of
// 1.201.
TEST_F(Layout, ScalerFollowsWidthHeightOrTheirBlendOnEveryProfile) {
    for (const ScalerCase& c : kScalerCases) {
        SCOPED_TRACE(std::string(c.profile) + " match " + std::to_string(c.match));
        UseProfile(c.profile);
        const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
        EXPECT_NEAR(CanvasScaler::ComputeScale(screen, {1080, 1920}, c.match), c.expected, 1e-4f);

        // Through a canvas: a 400 x 100 button 200 units above the bottom centre.
        Harness local;
        // The world is built after UseProfile and anew for each row, so no canvas or scale from
        // the previous profile carries over.
        RectTransform& canvas = CreateCanvas(local.world(), "Canvas", c.match);
        RectTransform& button = CreateUiObject(local.world(), "Button", &canvas);
        button.SetAnchors({0.5f, 0}, {0.5f, 0});
        button.SetAnchoredPosition({0, 200});
        button.SetSizeDelta({400, 100});
        local.Step();
        EXPECT_NEAR(canvas.GetComponent<engine::Canvas>()->scaleFactor(), c.expected, 1e-4f);
        const Rect r = button.screenRect();
        EXPECT_NEAR(r.width, 400 * c.expected, 1e-2f);
        EXPECT_NEAR(r.height, 100 * c.expected, 1e-2f);
        EXPECT_NEAR(r.center().x, screen.x / 2, 1e-2f);
        // The anchored position places the pivot, here the button's middle, so the bottom edge is
        // at 200 - 100 / 2 = 150 units. On the desktop profile that is 150 x 0.667 = 100 pixels.
        EXPECT_NEAR(r.y, 150 * c.expected, 1e-2f);
        // The root canvas covers the screen in pixels whatever the scale factor is; only what lies
        // inside it is scaled.
        EXPECT_EQ(canvas.screenRect(), Rect(0, 0, screen.x, screen.y));
    }
}

// Match 7 counts as 1 and gives the height ratio 1920/1920 = 1; match -1 counts as 0 and gives the
// width ratio 2160/1080 = 2.
TEST(CanvasScalerRule, MatchIsClampedAndBadSizesScaleByOne) {
    EXPECT_FLOAT_EQ(CanvasScaler::ComputeScale({2160, 1920}, {1080, 1920}, 7), 1.0f);
    EXPECT_FLOAT_EQ(CanvasScaler::ComputeScale({2160, 1920}, {1080, 1920}, -1), 2.0f);
    // A zero screen width would give a scale of 0, and the zero reference below would divide by
    // zero; both fall back to 1.
    EXPECT_FLOAT_EQ(CanvasScaler::ComputeScale({0, 1920}, {1080, 1920}, 0), 1.0f);
    EXPECT_FLOAT_EQ(CanvasScaler::ComputeScale({1080, 1920}, {0, 0}, 0), 1.0f);
}

// One input set for ComputeRect. The parent and the expected rect are in pixels, while position
// and size are in canvas units that scale multiplies.
struct RectCase {
    const char* what;
    Rect parent;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    float scale;
    Rect expected;
};

// The anchors span a part of the parent, size is added to that span, and the pivot is the point of
// the rect that position places. For "canvas scale 2" the anchor point is (500, 1000), the
// position adds 10 x 2, and the size doubles: (520, 1020, 200, 100). For "stretched with insets"
// the width is 1000 - 40 = 960, centred on 500, so x is 20.
const RectCase kRectCases[] = {
    {"centred",
     {0, 0, 1000, 2000},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {100, 50},
     1,
     {450, 975, 100, 50}},
    {"bottom-left corner",
     {0, 0, 1000, 2000},
     {0, 0},
     {0, 0},
     {0, 0},
     {10, 20},
     {100, 50},
     1,
     {10, 20, 100, 50}},
    {"top-right corner",
     {0, 0, 1000, 2000},
     {1, 1},
     {1, 1},
     {1, 1},
     {-10, -20},
     {100, 50},
     1,
     {890, 1930, 100, 50}},
    {"stretched with insets",
     {0, 0, 1000, 2000},
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-40, -60},
     1,
     {20, 30, 960, 1940}},
    {"top bar", {0, 0, 1000, 2000}, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200}, 1, {0, 1800, 1000, 200}},
    {"canvas scale 2",
     {0, 0, 1000, 2000},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {10, 10},
     {100, 50},
     2,
     {520, 1020, 200, 100}},
    {"offset parent",
     {100, 200, 1000, 2000},
     {0.25f, 0.5f},
     {0.25f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {100, 100},
     1,
     {300, 1150, 100, 100}},
    {"pivot moves the rect, not the anchor point",
     {0, 0, 1000, 2000},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {1, 0},
     {0, 0},
     {100, 50},
     1,
     {400, 1000, 100, 50}},
};

// ComputeRect is static and takes all its input as arguments, so these cases need no world, canvas
// or frame step.
TEST(RectRule, AnchorsPivotPositionAndSize) {
    for (const RectCase& c : kRectCases) {
        SCOPED_TRACE(c.what);
        const Rect r = RectTransform::ComputeRect(c.parent, c.anchorMin, c.anchorMax, c.pivot, c.position,
                                                  c.size, c.scale);
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
        EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
    }
}

// The lower corner is position - pivot x size: 10 - 0.25 x 100 = -15 and 20 - 0.5 x 40 = 0. The
// upper corner adds the size: (85, 40). No frame step is needed, since offsets depend only on the
// element's own values.
TEST(RectRule, OffsetsAreCornersFromTheAnchors) {
    Harness h;
    RectTransform& rt = CreateUiObject(h.world(), "R");
    rt.SetPivot({0.25f, 0.5f});
    rt.SetAnchoredPosition({10, 20});
    rt.SetSizeDelta({100, 40});
    EXPECT_EQ(rt.offsetMin(), Vector2(-15, 0));
    EXPECT_EQ(rt.offsetMax(), Vector2(85, 40));
    // Moving one corner leaves the opposite one in place, so the size has to absorb the change:
    // the width goes from 100 to 85.
    rt.SetOffsetMin({0, 0});
    EXPECT_EQ(rt.offsetMax(), Vector2(85, 40));
    EXPECT_EQ(rt.sizeDelta(), Vector2(85, 40));
}

// Follows a child through its parent's rect. The panel is centred on (540, 960); its top-left
// corner is (290, 1210), and the child's offset of (10, -10) puts its own top-left pivot at (300,
// 1200), hence y = 1200 - 100 = 1100.
TEST_F(Layout, ChildRectsNestAndLocalScaleShrinksAboutThePivot) {
    RectTransform& canvas = Canvas();
    RectTransform& panel = Element(canvas, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {500, 500});
    RectTransform& child = Element(panel, "Child", {0, 1}, {0, 1}, {10, -10}, {100, 100});
    child.SetPivot({0, 1});
    h.Step();
    EXPECT_EQ(panel.screenRect(), Rect(290, 710, 500, 500));
    EXPECT_EQ(child.screenRect(), Rect(300, 1100, 100, 100));

    panel.transform().SetLocalScale({0.5f, 0.5f, 1});
    h.Step();
    // Half scale keeps the panel's centre at (540, 960). The child's offset shrinks with its size:
    // the panel's top-left is now (415, 1085), the child's pivot is (420, 1080), and its rect
    // starts at y = 1080 - 50 = 1030.
    EXPECT_EQ(panel.screenRect(), Rect(415, 835, 250, 250));
    EXPECT_EQ(child.screenRect(), Rect(420, 1030, 50, 50));

    // SetPosition puts the pivot on a screen point through the parent's scale.
    child.SetPosition({600, 600});
    h.Step();
    EXPECT_NEAR(child.position().x, 600, 1e-3f);
    EXPECT_NEAR(child.position().y, 600, 1e-3f);
    EXPECT_EQ(child.screenRect().size(), Vector2(50, 50));
}

// A turn about z does not alter the quad's rect; it travels beside it as a rotation and an origin,
// which the checks combine to find where a point is drawn.
TEST_F(Layout, TurnsAboutZAreCarriedToTheDrawList) {
    RectTransform& canvas = Canvas();
    RectTransform& panel = Element(canvas, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {500, 500});
    RectTransform& child = Element(panel, "Child", {0, 1}, {0, 1}, {10, -10}, {100, 100});
    child.SetPivot({0, 1});
    child.gameObject().AddComponent<Image>();
    // The reference is held across the steps below, so each check reads the list as the latest
    // step left it.
    const UiDrawList& list = canvas.GetComponent<engine::Canvas>()->drawList();
    // Turns p about the quad's origin, counter-clockwise for a positive angle with y pointing up.
    auto drawn = [&](Vector2 p) { // where the quad's point p lands on screen
        const UiQuad& q = list.quads[0];
        const float c = std::cos(q.rotation), s = std::sin(q.rotation);
        const Vector2 d = p - q.origin;
        return Vector2{q.origin.x + c * d.x - s * d.y, q.origin.y + s * d.x + c * d.y};
    };
    const float pi = 3.14159265f;

    // The label's own tilt turns it about its pivot.
    child.transform().SetLocalEulerAngles({0, 0, 15});
    h.Step();
    // Stops the test here if the quad is missing, because the checks after it index quads[0].
    ASSERT_EQ(list.quads.size(), 1u);
    // Euler angles are set in degrees, but the quad's rotation is in radians.
    EXPECT_NEAR(list.quads[0].rotation, 15 * pi / 180, 1e-5f);
    // (300, 1200) is the child's pivot, the one point its own tilt must leave where it is.
    EXPECT_NEAR(drawn({300, 1200}).x, 300, 1e-3f);
    EXPECT_NEAR(drawn({300, 1200}).y, 1200, 1e-3f);
    EXPECT_EQ(child.screenRect(), Rect(300, 1100, 100, 100)) << "hits and layout stay upright";

    // A quarter turn of the parent swings the child about the parent's pivot.
    child.transform().SetLocalEulerAngles({0, 0, 0});
    panel.transform().SetLocalEulerAngles({0, 0, 90});
    h.Step();
    // The child's pivot lies (-240, 240) from the panel's centre (540, 960). A quarter turn makes
    // that (-240, -240), so it lands on (300, 720).
    EXPECT_NEAR(list.quads[0].rotation, pi / 2, 1e-5f);
    EXPECT_NEAR(drawn({300, 1200}).x, 300, 1e-2f);
    EXPECT_NEAR(drawn({300, 1200}).y, 720, 1e-2f);

    // Turned back by its own quarter the child is upright again, moved to where it swung.
    child.transform().SetLocalEulerAngles({0, 0, -90});
    h.Step();
    // The two turns add up to 0, so the rect can be compared directly. The pivot stays at (300,
    // 720) and is the top-left corner, which puts the bottom at 720 - 100 = 620.
    EXPECT_NEAR(list.quads[0].rotation, 0, 1e-5f);
    EXPECT_NEAR(list.quads[0].rect.x, 300, 1e-2f);
    EXPECT_NEAR(list.quads[0].rect.y, 620, 1e-2f);
    EXPECT_NEAR(list.quads[0].rect.width, 100, 1e-3f);
}

// What the screen shows: the overlay's corners are the draw list's quads turned.
TEST_F(Layout, TurnedElementsReachTheScreenTurned) {
    RectTransform& canvas = Canvas();
    RectTransform& child = Element(canvas, "Hand", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 100});
    child.gameObject().AddComponent<Image>();
    child.transform().SetLocalEulerAngles({0, 0, 30});
    // The step must come before BuildOverlay, since the overlay is compared with the draw list
    // that this step produces.
    h.Step();
    engine::UiOverlay overlay(h.world());
    engine::OverlayList out;
    overlay.BuildOverlay(out, Screen::width(), Screen::height());
    const UiDrawList& list = canvas.GetComponent<engine::Canvas>()->drawList();
    ASSERT_EQ(list.quads.size(), 1u);
    ASSERT_EQ(out.quadCount(), 1u);
    const UiQuad& q = list.quads[0];
    const Rect r = q.rect;
    // Bottom-left, bottom-right, top-right, top-left: the order in which the overlay's vertices
    // are compared, so the two must agree.
    const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    const float c = std::cos(q.rotation), s = std::sin(q.rotation);
    for (int i = 0; i < 4; ++i) {
        const Vector2 d = corners[i] - q.origin;
        EXPECT_NEAR(out.vertices()[i].position.x, q.origin.x + c * d.x - s * d.y, 1e-2f) << i;
        EXPECT_NEAR(out.vertices()[i].position.y, q.origin.y + s * d.x + c * d.y, 1e-2f) << i;
    }
    // A 30-degree turn lifts the right end above the left.
    EXPECT_GT(out.vertices()[1].position.y, out.vertices()[0].position.y + 50);
}

// Turns about x and y do change screenRect, unlike a turn about z: the size shrinks by the cosine
// of the angle. The hand is stretched over the wrist and has no tilt of its own, so what it shows
// is inherited.
TEST_F(Layout, TiltsOutOfTheScreenForeshortenAboutThePivot) {
    RectTransform& canvas = Canvas();
    RectTransform& wrist = Element(canvas, "Wrist", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {100, 200});
    wrist.SetPivot({0.5f, 0});
    RectTransform& hand = Element(wrist, "Hand", {0, 0}, {1, 1});
    h.Step();
    // A copy taken before any tilt, which the fractions in the cases refer to.
    const Rect upright = hand.screenRect();
    struct Case {
        Vector3 euler;
        float width, height; ///< fractions of the upright size
    };
    const float c30 = std::cos(30 * 3.14159265f / 180);
    // Tilting 30 degrees about x leaves cos 30 = 0.866 of the height, 200 to about 173; 60 about y
    // leaves half the width, 100 to 50. The closing zero case shows that the size comes back in
    // full and that tilts do not accumulate.
    for (const Case& c : {Case{{30, 0, 0}, 1, c30}, Case{{0, 60, 0}, 0.5f, 1}, Case{{0, 0, 40}, 1, 1},
                          Case{{0, 0, 0}, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.euler.x << " " << c.euler.y << " " << c.euler.z);
        wrist.transform().SetLocalEulerAngles(c.euler);
        h.Step();
        EXPECT_NEAR(hand.screenRect().width, upright.width * c.width, 1e-2f);
        EXPECT_NEAR(hand.screenRect().height, upright.height * c.height, 1e-2f);
        EXPECT_NEAR(hand.screenRect().y, upright.y, 1e-2f) << "the pivot on the bottom edge stays";
    }
}

// The tree is A(B(C, E), D), with groups on A, B and E. C gets both A's and B's group, D only A's,
// and E only its own.
TEST_F(Layout, CanvasGroupsMultiplyAlphaAndAndTheirFlags) {
    RectTransform& canvas = Canvas();
    RectTransform& a = Element(canvas, "A", {0, 0}, {1, 1});
    a.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    RectTransform& b = Element(a, "B", {0, 0}, {1, 1});
    auto& bg = b.gameObject().AddComponent<CanvasGroup>();
    bg.SetAlpha(0.5f);
    bg.SetInteractable(false);
    Image& c = Target(b, "C", {0, 0}, {1, 1});
    c.SetColor({1, 1, 1, 0.8f});
    Image& d = Target(a, "D", {0, 0}, {0.5f, 0.5f});
    RectTransform& e = Element(b, "E", {0, 0}, {1, 1});
    auto& eg = e.gameObject().AddComponent<CanvasGroup>();
    // Cuts E off from A and B: its alpha is 0.9 instead of 0.225, and it stays interactable
    // although B is not.
    eg.SetIgnoreParentGroups(true);
    eg.SetAlpha(0.9f);
    h.Step();

    // Finds the canvas's node for an element by address. A miss records a failure and returns a
    // default node, so the remaining checks still run.
    auto node = [&](const RectTransform& rt) {
        for (const UiNode& n : canvas.GetComponent<engine::Canvas>()->nodes())
            if (n.rect == &rt) return n;
        ADD_FAILURE() << "no node for " << rt.gameObject().name;
        return UiNode{};
    };
    EXPECT_FLOAT_EQ(node(*c.rectTransform()).alpha, 0.25f);
    EXPECT_FALSE(node(*c.rectTransform()).interactable);
    EXPECT_FLOAT_EQ(node(*d.rectTransform()).alpha, 0.5f);
    EXPECT_TRUE(node(*d.rectTransform()).interactable);
    EXPECT_FLOAT_EQ(node(e).alpha, 0.9f);
    EXPECT_TRUE(node(e).interactable);

    // The draw list carries the product: 0.8 x 0.5 x 0.5 for C, 0.5 for D.
    const UiDrawList& list = canvas.GetComponent<engine::Canvas>()->drawList();
    // Only C and D carry a graphic, so E has a node but no quad. C comes first because B's subtree
    // precedes D under A.
    ASSERT_EQ(list.quads.size(), 2u);
    EXPECT_FLOAT_EQ(list.quads[0].color.a, 0.2f);
    EXPECT_FLOAT_EQ(list.quads[1].color.a, 0.5f);

    // A fade to 0 removes the quads without touching the layout of anything else.
    a.GetComponent<CanvasGroup>()->SetAlpha(0);
    h.Step();
    // E's group ignores A's fade, but E draws nothing, so the list is empty.
    EXPECT_TRUE(canvas.GetComponent<engine::Canvas>()->drawList().quads.empty());
}

// Compares layoutCount and the draw list's version before and after steps: idle frames must leave
// both alone, and a change must cost exactly one layout.
TEST_F(Layout, LayoutRunsOnlyAfterAChange) {
    RectTransform& canvasRt = Canvas();
    engine::Canvas& canvas = *canvasRt.GetComponent<engine::Canvas>();
    RectTransform& panel = Element(canvasRt, "Panel", {0, 0}, {1, 1});
    Text& label = Element(panel, "Label", {0, 0}, {1, 1}).gameObject().AddComponent<Text>();
    label.SetText("Score: 1");
    h.Step();
    // Read after the first step, so the initial layout is not counted against the idle frames.
    const uint64_t laidOut = canvas.layoutCount();
    const uint64_t drawn = canvas.drawList().version;
    h.StepFrames(5);
    EXPECT_EQ(canvas.layoutCount(), laidOut) << "nothing changed";
    EXPECT_EQ(canvas.drawList().version, drawn);

    label.SetText("Score: 1"); // same text
    panel.SetAnchoredPosition({});
    h.Step();
    EXPECT_EQ(canvas.layoutCount(), laidOut) << "setters with the same value change nothing";

    // A named mutation; the name only labels a failure.
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // Filled by "child added" and used by "child destroyed", after which it must not be read.
    RectTransform* extra = nullptr;
    // The rows share one scene and run in order, each starting from the state the last one left:
    // the label must be deactivated before activating it is a change, and be active again before
    // disabling it can count.
    const Change changes[] = {
        {"text", [&] { label.SetText("Score: 2"); }},
        {"colour", [&] { label.SetColor(Color::red()); }},
        {"size",
         [&] {
             panel.SetSizeDelta({-10, -10});
         }},
        {"local scale",
         [&] {
             panel.transform().SetLocalScale({0.5f, 0.5f, 1});
         }},
        {"local rotation",
         [&] {
             panel.transform().SetLocalEulerAngles({0, 0, 10});
         }},
        {"deactivated", [&] { label.gameObject().SetActive(false); }},
        {"activated", [&] { label.gameObject().SetActive(true); }},
        {"child added", [&] { extra = &CreateUiObject(h.world(), "Extra", &panel); }},
        {"child destroyed", [&] { h.world().Destroy(extra->gameObject()); }},
        {"graphic disabled", [&] { label.SetEnabled(false); }},
        {"screen resized", [&] { Screen::SetSize(540, 960); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Taken afresh for each row, so the expected count does not depend on how many rows ran
        // before.
        const uint64_t before = canvas.layoutCount();
        c.apply();
        h.Step();
        EXPECT_EQ(canvas.layoutCount(), before + 1);
        // A second step without a change shows that the first one cleared the pending layout.
        h.Step();
        EXPECT_EQ(canvas.layoutCount(), before + 1) << "and only once";
    }
}

// With match 0 the scale follows the width alone, so going from 1080 to 540 pixels halves it.
TEST_F(Layout, ResizingKeepsTheLayoutScaledAndThePointerOnTheSameElement) {
    RectTransform& canvas = Canvas(0);
    std::vector<Recorder::Entry> log;
    Image& corner = Target(canvas, "Corner", {0.5f, 0.5f}, {1, 1});
    corner.gameObject().AddComponent<Recorder>(&log);
    RectTransform& bar = Element(canvas, "Bar", {0.5f, 0}, {0.5f, 0}, {0, 100}, {540, 100});
    h.Step();
    EXPECT_EQ(bar.screenRect(), Rect(270, 50, 540, 100));

    Screen::SetSize(540, 960); // the same phone shown in a window half the size
    h.Step();
    // Position and size both halve: the bar's centre moves from (540, 100) to (270, 50), and its
    // size from 540 x 100 to 270 x 50.
    EXPECT_EQ(bar.screenRect(), Rect(135, 25, 270, 50));
    EXPECT_EQ(corner.rectTransform()->screenRect(), Rect(270, 480, 270, 480));

    // A press in the upper-right quarter of the small screen reaches the corner element, one
    // that would have been outside it before the resize too.
    events().PointerDown(0, {300, 500});
    events().PointerUp(0, {300, 500});
    EXPECT_EQ(Names(log), (std::vector<std::string>{"Corner:down", "Corner:up", "Corner:click"}));
    // Emptied so that the last check sees only the second press.
    log.clear();
    // This point was inside the corner element at the old size, 540 to 1080 by 960 to 1920, so a
    // stale rect would still receive the press.
    events().PointerDown(0, {600, 1000});
    events().PointerUp(0, {600, 1000});
    EXPECT_TRUE(log.empty()) << "outside the resized screen";
}

TEST_F(Layout, NestedCanvasIsPartOfItsRootAndHigherOrderDrawsLater) {
    RectTransform& low = Canvas(0, 5, "Low");
    RectTransform& high = Canvas(0, -1, "High");
    // Order 10 places High after Low in rootCanvases, the order checked below.
    high.GetComponent<engine::Canvas>()->SetSortingOrder(10);
    RectTransform& panel = Element(low, "Panel", {0, 0}, {1, 1});
    // A canvas on an element below another canvas does not become a root of its own.
    panel.gameObject().AddComponent<engine::Canvas>();
    Target(panel, "Img", {0, 0}, {1, 1});
    h.Step();
    auto roots = ui().rootCanvases();
    // Three canvases exist in this test but only two are roots; the assertion also guards the
    // indexing that follows.
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(&roots[0]->gameObject(), &low.gameObject());
    EXPECT_EQ(&roots[1]->gameObject(), &high.gameObject());
    EXPECT_EQ(roots[0]->drawList().quads.size(), 1u) << "the nested canvas's image is drawn by its root";
}

} // namespace
} // namespace uitest
