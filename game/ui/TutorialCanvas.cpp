#include "game/ui/TutorialCanvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/UI.h"
#include "game/ui/CreatureAnchor.h"
#include "game/ui/HandTutorial.h"
#include "game/ui/PanelNotifications.h"
#include "game/ui/PanelTutorial.h"

namespace Pobbin::Game::UI {

namespace {

using engine::Color;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Vector2;

const Color kBox{0.08f, 0.1f, 0.2f, 0.82f};
const Color kHand{1.0f, 0.93f, 0.82f, 1.0f};

RectTransform& Rect(engine::World& world, RectTransform& parent, const char* name, Vector2 anchor, Vector2 pivot,
                    Vector2 position, Vector2 size) {
    RectTransform& rt = engine::CreateUiObject(world, name, &parent);
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(pivot);
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
    return rt;
}

RectTransform& Stretch(engine::World& world, RectTransform& parent, const char* name) {
    RectTransform& rt = engine::CreateUiObject(world, name, &parent);
    rt.StretchToParent();
    return rt;
}

engine::Image& Picture(RectTransform& rt, const std::shared_ptr<engine::SpriteAtlas>& atlas, const char* sprite,
                       Color color) {
    auto& image = rt.gameObject().AddComponent<engine::Image>();
    if (sprite) {
        image.SetSprite(atlas->GetSprite(sprite));
        const engine::UiBorder border = engine::UiSprites::SliceBorder(sprite);
        if (border.left > 0 || border.top > 0) {
            image.SetType(engine::Image::Type::Sliced);
            image.SetSliceBorder(border);
        }
    }
    image.SetColor(color);
    image.SetRaycastTarget(false);
    return image;
}

engine::Text& Caption(RectTransform& rt, int size) {
    auto& text = rt.gameObject().AddComponent<engine::Text>();
    text.SetFontSize(size);
    text.SetAlignment(TextAnchor::MiddleCenter);
    text.SetColor(Color::white());
    text.SetWrap(true);
    text.SetRaycastTarget(false);
    return text;
}

/// A group that fades its subtree and never takes the pointer.
engine::CanvasGroup& Group(RectTransform& rt, float alpha) {
    auto& group = rt.gameObject().AddComponent<engine::CanvasGroup>();
    group.SetAlpha(alpha);
    group.SetBlocksRaycasts(false);
    group.SetInteractable(false);
    return group;
}

HandTutorial& BuildHand(engine::World& world, RectTransform& panel, const std::shared_ptr<engine::SpriteAtlas>& atlas) {
    RectTransform& root = Stretch(world, panel, "HandTutorial");
    auto& hand = root.gameObject().AddComponent<HandTutorial>();

    // The caption box spans the screen; its pivot sits below it, so at the gesture's height
    // the text stands clear above the fingertip.
    RectTransform& caption = engine::CreateUiObject(world, "TextContainer", &root);
    caption.SetAnchors({0, 0.5f}, {1, 0.5f});
    caption.SetPivot({0.5f, -0.45f});
    caption.SetSizeDelta({-80, 190});
    Picture(caption, atlas, "Panel", kBox);
    hand.textContainer = &Group(caption, 0);
    RectTransform& label = Stretch(world, caption, "TutorialText");
    label.SetOffsetMin({30, 10});
    label.SetOffsetMax({-30, -10});
    hand.tutorialText.text = &Caption(label, 54);

    RectTransform& handRoot = Stretch(world, root, "HandContainer");
    hand.handContainer = &Group(handRoot, 0);
    RectTransform& finger = Rect(world, handRoot, "FingerPivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {2, 2});
    hand.fingerPivot = &finger;
    // The sprite's fingertip is at 41% of its width, at the top: the wrist sits below and a
    // little right of the fingertip, and tilting it about its bottom edge bows the finger in.
    RectTransform& wrist = Rect(world, finger, "WristPivot", {0.5f, 0.5f}, {0.5f, 0}, {12, -190}, {128, 192});
    hand.wristPivot = &wrist;
    RectTransform& shadow = Stretch(world, wrist, "HandShadow");
    shadow.SetOffsetMin({8, -8});
    shadow.SetOffsetMax({8, -8});
    Picture(shadow, atlas, "Hand", {0.1f, 0.08f, 0.2f, 0.45f});
    Picture(Stretch(world, wrist, "Hand"), atlas, "Hand", kHand);
    return hand;
}

} // namespace

PanelTutorial& BuildTutorialPanel(engine::World& world, RectTransform& canvas,
                                  const std::shared_ptr<engine::SpriteAtlas>& atlas) {
    RectTransform& rt = Stretch(world, canvas, "PanelTutorial");
    rt.gameObject().AddComponent<engine::Canvas>();
    rt.gameObject().AddComponent<engine::CanvasGroup>();
    rt.gameObject().AddComponent<engine::GraphicRaycaster>();
    PanelTutorial& panel = rt.gameObject().AddComponent<PanelTutorial>();
    panel.typeOpen = TypeTransitions::Fade;
    panel.typeClose = TypeTransitions::Fade;
    panel.FadeTime = 0.3f;

    // While the greeting runs the block dims the course slightly and keeps the finger off it.
    RectTransform& block = Stretch(world, rt, "TutorialBlock");
    engine::Image& blockImage = Picture(block, atlas, nullptr, {0.04f, 0.05f, 0.12f, 0.1f});
    blockImage.SetRaycastTarget(true);
    panel.tutorialBlock = &blockImage;

    RectTransform& anchors = engine::CreateUiObject(world, "TutorialPos", &rt);
    anchors.StretchToParent();
    // The camera gesture: across the upper middle, clear of the creature.
    panel.tutorialPos.push_back(&Rect(world, anchors, "CameraStart", {0.78f, 0.6f}, {0.5f, 0.5f}, {}, {2, 2}));
    panel.tutorialPos.push_back(&Rect(world, anchors, "CameraEnd", {0.22f, 0.6f}, {0.5f, 0.5f}, {}, {2, 2}));
    // The throw: from the creature, pulled straight back towards the player.
    RectTransform& throwStart = Rect(world, anchors, "ThrowStart", {0.5f, 0.3f}, {0.5f, 0.5f}, {}, {2, 2});
    throwStart.gameObject().AddComponent<CreatureAnchor>();
    panel.tutorialPos.push_back(&throwStart);
    panel.tutorialPos.push_back(&Rect(world, throwStart, "ThrowEnd", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -250}, {2, 2}));

    panel.handTutorial = &BuildHand(world, rt, atlas);
    // Off until the tutorial shows it: its block must not take presses meant for the HUD.
    rt.gameObject().SetActive(false);
    return panel;
}

PanelNotifications& BuildNotificationsPanel(engine::World& world, engine::Transform* parent,
                                            const std::shared_ptr<engine::SpriteAtlas>& atlas, int sortingOrder) {
    RectTransform& canvas = engine::CreateCanvas(world, "CanvasNotifications", 0.0f, sortingOrder);
    if (parent) canvas.transform().SetParent(parent, false);
    RectTransform& root = Stretch(world, canvas, "PanelNotifications");
    auto& panel = root.gameObject().AddComponent<PanelNotifications>();

    panel.notificationPos = &Rect(world, root, "NotificationPos", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {2, 2});
    RectTransform& box = Rect(world, root, "Notification", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {920, 170});
    Picture(box, atlas, "Panel", kBox);
    panel.notification = &Group(box, 0);
    RectTransform& label = Stretch(world, box, "NotificationText");
    label.SetOffsetMin({30, 10});
    label.SetOffsetMax({-30, -10});
    panel.notificationText.text = &Caption(label, 58);
    box.gameObject().SetActive(false);
    return panel;
}

} // namespace Pobbin::Game::UI
