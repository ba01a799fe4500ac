// The UI's frame work allocates nothing after warm-up: every global operator new of this test
// program is counted while a HUD-like canvas changes and is laid out, drawn and pressed.
#include "UiFixture.h"
#include "tests/support/AllocationCounter.h"

#include <cstdio>

// Builds one canvas with a press surface, two changing labels and eight score rows, then runs the
// same frame function over the same 200 values of n twice. The first pass warms up; the second is
// bracketed by readings of the allocation, layout and event counts, so a zero allocation count
// stands only beside proof that the frames did their work. Code between two allocation readings,
// the test's own included, has to keep off the heap.
KWIMBO_TEST_COUNT_ALLOCATIONS();

namespace uitest {
namespace {

// Counts into an int, since a growing log could itself allocate inside the measured frames. It
// handles neither drag start nor click, so those add nothing to the total.
class Counter : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    int events = 0;
    void OnPointerDown(const PointerEventData&) override { ++events; }
    void OnDrag(const PointerEventData&) override { ++events; }
    void OnPointerUp(const PointerEventData&) override { ++events; }
};

using UiAllocation = UiFixture;

TEST_F(UiAllocation, ChangedFramesAndPointerEventsAllocateNothingAfterWarmUp) {
    auto atlas = UiSprites::CreateAtlas();
    RectTransform& canvasRt = Canvas(1);
    engine::Canvas& canvas = *canvasRt.GetComponent<engine::Canvas>();
    Image& surface = Target(canvasRt, "Surface", {0, 0}, {1, 1});
    surface.SetColor(Color::clear());
    auto& counter = surface.gameObject().AddComponent<Counter>();
    Text& score =
        Element(canvasRt, "Score", {0, 1}, {1, 1}, {0, -60}, {0, 100}).gameObject().AddComponent<Text>();
    score.SetBestFit(true, 10, 60);
    RectTransform& countdown = Element(canvasRt, "Countdown", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 200});
    Text& countdownText = countdown.gameObject().AddComponent<Text>();
    countdownText.SetAlignment(TextAnchor::MiddleCenter);
    Text* points[8];
    for (int i = 0; i < 8; ++i) {
        RectTransform& row = Element(canvasRt, "Row", {0, 0.8f - 0.06f * i}, {0.5f, 0.85f - 0.06f * i});
        Image& back = row.gameObject().AddComponent<Image>();
        back.SetSprite(atlas->GetSprite("Panel"));
        back.SetType(Image::Type::Sliced);
        back.SetSliceBorder(UiSprites::SliceBorder("Panel"));
        Element(row, "Icon", {0, 0}, {0.2f, 1})
            .gameObject()
            .AddComponent<Image>()
            .SetSprite(atlas->GetSprite("Star"));
        Element(row, "Name", {0.2f, 0}, {0.8f, 1})
            .gameObject()
            .AddComponent<Text>()
            .SetText("<color=#FFD700>You</color>");
        points[i] = &Element(row, "Points", {0.8f, 0}, {1, 1}).gameObject().AddComponent<Text>();
    }

    // The stack buffer keeps the test's own formatting off the heap; the longest text, such as
    // "Score: 994", takes 11 of the 32 bytes.
    char buf[32];
    auto frame = [&](int n) {
        // The score differs between neighbouring frames, also from 393 at n = 199 back to 0 at n =
        // 0, so each frame has a change to lay out.
        std::snprintf(buf, sizeof buf, "Score: %d", n * 7 % 1000);
        score.SetText(buf);
        std::snprintf(buf, sizeof buf, "%d", 3 - n % 4);
        countdownText.SetText(n % 4 == 3 ? "Roll!" : buf);
        const float s = (n % 10) / 10.0f;
        countdown.transform().SetLocalScale({s, s, s});
        std::snprintf(buf, sizeof buf, "%d", n % 50);
        points[n % 8]->SetText(buf);
        ui().BuildDrawLists();
        events().PointerDown(0, {500, 500});
        events().PointerMove(0, {500, 500 + 40.0f + n % 7});
        events().PointerUp(0, {500, 560});
    };
    for (int n = 0; n < 200; ++n)
        frame(n); // warm-up: every text length and count seen
    const uint64_t layoutsBefore = canvas.layoutCount();
    const int eventsBefore = counter.events;

    const auto before = testsupport::AllocationCount();
    for (int n = 0; n < 200; ++n)
        frame(n);
    // Taken before the expectations run, because a failing one builds message text on the heap.
    const auto changed = testsupport::AllocationCount() - before;
    EXPECT_EQ(changed, 0u) << "allocations over 200 changed frames";
    EXPECT_EQ(canvas.layoutCount(), layoutsBefore + 200) << "every one of those frames was laid out";
    // Four a frame: the press, a drag for the move of 40 to 46 pixels, a drag because the release
    // at y 560 lies past the last move, and the release.
    EXPECT_EQ(counter.events, eventsBefore + 200 * 4);
    // Nine slices and an icon give each row 10 quads, 80 in all, so exceeding 80 needs something
    // more, such as glyphs.
    EXPECT_GT(canvas.drawList().quads.size(), 8u * 10);

    // Still frames: neither allocation nor layout.
    const auto stillBefore = testsupport::AllocationCount();
    const uint64_t layouts = canvas.layoutCount();
    for (int n = 0; n < 100; ++n)
        ui().BuildDrawLists();
    EXPECT_EQ(testsupport::AllocationCount() - stillBefore, 0u);
    EXPECT_EQ(canvas.layoutCount(), layouts);
}

} // namespace
} // namespace uitest
