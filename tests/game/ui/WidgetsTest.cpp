// The skinnable widgets on real UI objects: the button's press feedback and its own
// interactable flag, the skin applied to buttons and texts, and the text re-casing.
#include "engine/app/Harness.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UI.h"
#include "game/ui/widgets/FlexibleUIButton.h"
#include "game/ui/widgets/FlexibleUIText.h"

#include <gtest/gtest.h>

namespace {

using UITools::FlexibleUIButton;
using UITools::FlexibleUIText;
using Shape = FlexibleUIData::BUTTON_TYPES;

// Drives skinnable buttons and texts on a real canvas, with presses sent through the UI's event
// system, and checks the text re-casing and the skin reader without a scene. The fixture builds
// buttons whose listeners all add to one click counter, so a test that makes several has to reset
// it. Press tests build a button, press, step the clock and release. Skin tests hand a
// FlexibleUIData to a widget with SetSkin and call OnSkinUI again after each change of type or
// mode, since that call applies the style.
class Widgets : public ::testing::Test {
protected:
    void SetUp() override {
        h.world().GetOrAddSystem<engine::TweenSystem>();
        canvas = &engine::CreateCanvas(h.world(), "Canvas");
    }
    /// A button with its image, canvas group and label, as the builder makes one.
    FlexibleUIButton& MakeButton() {
        engine::RectTransform& rt = engine::CreateUiObject(h.world(), "Button", canvas);
        rt.SetSizeDelta({300, 120});
        // The pointer finds the button through this image, so it has to be a raycast target.
        rt.gameObject().AddComponent<engine::Image>().SetRaycastTarget(true);
        rt.gameObject().AddComponent<engine::CanvasGroup>();
        auto& button = rt.gameObject().AddComponent<FlexibleUIButton>();
        engine::RectTransform& label = engine::CreateUiObject(h.world(), "Label", &rt);
        label.gameObject().AddComponent<engine::Text>();
        button.buttonText = &label.gameObject().AddComponent<FlexibleUIText>();
        button.OnClickEvent().AddListener([this] { ++clicks; });
        h.Step(); // laid out
        return button;
    }
    engine::Vector3 Scale(const FlexibleUIButton& b) const { return b.transform().localScale(); }
    // Aims at the centre of the button's screen rect, which is why MakeButton steps once before
    // handing the button out.
    void Press(FlexibleUIButton& b) {
        const engine::Vector2 at = b.GetComponent<engine::RectTransform>()->screenRect().center();
        events().PointerDown(0, at);
    }
    // Like Press, it sends the event without stepping the clock, so a test can read the scale the
    // event itself left behind.
    void Release(FlexibleUIButton& b) {
        const engine::Vector2 at = b.GetComponent<engine::RectTransform>()->screenRect().center();
        events().PointerUp(0, at);
    }
    engine::EventSystem& events() { return h.world().GetOrAddSystem<engine::UiSystem>().eventSystem(); }

    engine::Harness h;
    engine::RectTransform* canvas = nullptr;
    int clicks = 0;
};

TEST_F(Widgets, APressSquashesAndAReleaseSnapsToPressedThenGrowsBack) {
    FlexibleUIButton& b = MakeButton();
    Press(b);
    h.StepSeconds(0.05f); // half the squash
    // Together the two bounds say that the squash is under way: the scale has left 1 but is still
    // above 0.9.
    EXPECT_GT(Scale(b).x, 0.9f);
    EXPECT_LT(Scale(b).x, 1.0f);
    Release(b);
    EXPECT_EQ(Scale(b), b.pressed) << "snapped to the pressed scale before growing back";
    h.StepSeconds(0.15f);
    // An exact comparison, so the growth has to end on the full scale itself and within 0.15 s.
    EXPECT_EQ(Scale(b), engine::Vector3::one());
    EXPECT_EQ(clicks, 1);
}

TEST_F(Widgets, ADeadButtonNeitherSquashesNorCalls_AndOneWithoutSquashCallsAtOnce) {
    struct Case {
        bool interactable, hasPressTween;
        int clicks;
        bool squashes;
    };
    // The dead button keeps its press tween switched on, so its still scale can only come from the
    // interactable flag.
    for (const Case c : {Case{false, true, 0, false}, Case{true, false, 1, false}, Case{true, true, 1, true}}) {
        SCOPED_TRACE(testing::Message() << c.interactable << c.hasPressTween);
        clicks = 0;
        FlexibleUIButton& b = MakeButton();
        b.interactable = c.interactable;
        b.hasPressTween = c.hasPressTween;
        Press(b);
        // The finger stays down well past the squash, so a squashing button must hold its smaller
        // scale until the release.
        h.StepSeconds(0.2f);
        EXPECT_EQ(Scale(b) != engine::Vector3::one(), c.squashes);
        Release(b);
        h.Step();
        // One step after the release the call must have come, with the squash or without it.
        EXPECT_EQ(clicks, c.clicks);
        // Each button is built at the same place on the same canvas, so the old one has to go
        // before the next press is aimed there.
        h.world().Destroy(b.gameObject());
        h.Step();
    }
}

TEST_F(Widgets, TheSkinGivesTheButtonItsSpriteModeAndLabel) {
    auto skin = std::make_shared<FlexibleUIData>();
    // Each style lists a single mode, Default for Round and Cancel for Rectangle, which leaves
    // Special without an entry in either.
    skin->flexibleUIButtons = {
        {"Round", Shape::Round, false, {{ButtonMode::Default, "Circle", ImageType::Simple, {1, 0, 0, 1}}}},
        {"Rectangle", Shape::Rectangle, true, {{ButtonMode::Cancel, "Button", ImageType::Sliced, {0, 0, 1, 1}}}},
    };
    auto atlas = engine::UiSprites::CreateAtlas();
    FlexibleUIButton& b = MakeButton();
    // The skin holds only sprite names; the atlas turns them into sprites, so the button needs
    // both before OnSkinUI.
    b.spriteAtlas = atlas;
    b.SetSkin(skin);
    b.buttonTypes = Shape::Round;
    b.OnSkinUI();
    EXPECT_EQ(b.image->sprite(), atlas->GetSprite("Circle"));
    EXPECT_EQ(b.image->color(), engine::Color(1, 0, 0, 1));
    EXPECT_FALSE(b.buttonText->gameObject().activeSelf()) << "the round style has no label";

    // A mode the style has no entry for keeps the sprite but follows the style's label flag.
    b.buttonTypes = Shape::Rectangle;
    b.buttonMode = ButtonMode::Special;
    b.OnSkinUI();
    EXPECT_EQ(b.image->sprite(), atlas->GetSprite("Circle"));
    EXPECT_TRUE(b.buttonText->gameObject().activeSelf());
    b.buttonMode = ButtonMode::Cancel;
    b.OnSkinUI();
    EXPECT_EQ(b.image->sprite(), atlas->GetSprite("Button"));
    EXPECT_EQ(b.image->type(), engine::Image::Type::Sliced);
}

TEST_F(Widgets, EveryMatchingTextStyleAppliesInOrderAndTheLastWins) {
    auto skin = std::make_shared<FlexibleUIData>();
    FlexibleUIData::FlexibleTextData first;
    first.type = FlexibleUIData::TEXT_TYPES::Title;
    first.fontSize = 40;
    first.color = {1, 0, 0, 1};
    first.hasOutline = true;
    // The other two styles start as copies of the first, so second is still a red Title and
    // differs only in size, casing and outline.
    FlexibleUIData::FlexibleTextData body = first;
    body.type = FlexibleUIData::TEXT_TYPES::Body;
    body.fontSize = 10;
    FlexibleUIData::FlexibleTextData second = first;
    second.fontSize = 90;
    second.modifier = TextModifier::ToUppercase;
    second.hasOutline = false;
    // For a Title the size goes from 40 to 90; the Body style between them, with its 10, is passed
    // over.
    skin->flexibleUIText = {first, body, second};

    engine::RectTransform& rt = engine::CreateUiObject(h.world(), "Title", canvas);
    auto& text = rt.gameObject().AddComponent<engine::Text>();
    text.SetText("Final ranking");
    auto& widget = rt.gameObject().AddComponent<FlexibleUIText>();
    widget.textTypes = FlexibleUIData::TEXT_TYPES::Title;
    widget.SetSkin(skin);
    widget.OnSkinUI();
    EXPECT_EQ(text.fontSize(), 90);
    // The re-casing is written into the text component itself, not just applied when drawing.
    EXPECT_EQ(text.text(), "FINAL RANKING");
    EXPECT_EQ(text.color(), engine::Color(1, 0, 0, 1));
    // The first style turns the outline on, so the second has to take it off again and not merely
    // leave it alone.
    EXPECT_EQ(text.outlineWidth(), 0.0f) << "the later style has no outline";

    widget.changeColor = false;
    text.SetColor(engine::Color::white());
    widget.textTypes = FlexibleUIData::TEXT_TYPES::None;
    widget.OnSkinUI();
    // With no matching style the text keeps the 90 from the call before; nothing is reset to a
    // default.
    EXPECT_EQ(text.fontSize(), 90) << "a None text takes no style";
}

TEST(FlexibleUIText, ModifyTextRecasesOrLeavesAlone) {
    struct Case {
        const char* in;
        TextModifier modifier;
        const char* out;
    };
    // An empty string has to come back empty under each modifier, and None must keep mixed case as
    // it is.
    for (const Case& c : {Case{"abc", TextModifier::ToUppercase, "ABC"}, Case{"ABC", TextModifier::ToLowercase, "abc"},
                          Case{"MiXed", TextModifier::None, "MiXed"}, Case{"", TextModifier::ToUppercase, ""},
                          Case{"", TextModifier::ToLowercase, ""}, Case{"", TextModifier::None, ""}})
        EXPECT_EQ(FlexibleUIText::ModifyText(c.in, c.modifier), c.out) << c.in;
}

TEST(FlexibleUIData, TheSkinAssetReadsAndNamesItsFaults) {
    FlexibleUIData data;
    std::string error;
    // Enums are stored as numbers, so type 2 reads as Round and buttonMode 3 as Special. The asset
    // has no flexibleUIText list, and leaving it out is no error.
    EXPECT_TRUE(FlexibleUIData::Read(R"({"flexibleUIButtons":[{"name":"R","type":2,"hasText":false,
        "buttonProperties":[{"buttonMode":3,"buttonSprite":"Circle","imageType":0}]}]})",
                                     data, error))
        << error;
    ASSERT_EQ(data.flexibleUIButtons.size(), 1u);
    EXPECT_EQ(data.flexibleUIButtons[0].type, FlexibleUIData::BUTTON_TYPES::Round);
    EXPECT_EQ(data.flexibleUIButtons[0].buttonProperties[0].buttonMode, ButtonMode::Special);
    FlexibleUIData kept = data;
    // A number stands where a list belongs. The data already holds one button, so a reader that
    // cleared it before failing would show up as a size of 0.
    EXPECT_FALSE(FlexibleUIData::Read(R"({"flexibleUIText": 5})", data, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(data.flexibleUIButtons.size(), kept.flexibleUIButtons.size()) << "a bad asset changes nothing";
    // The game's own asset is there and complete.
    auto skin = FlexibleUIData::Load("FlexibleUIData");
    ASSERT_NE(skin, nullptr);
    // These counts follow the game's own asset, so adding or removing a style there means changing
    // them here.
    EXPECT_EQ(skin->flexibleUIText.size(), 4u);
    EXPECT_EQ(skin->flexibleUIButtons.size(), 2u);
}

} // namespace
