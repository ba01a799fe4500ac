#include "game/ui/TutorialCanvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/UI.h"
#include "game/ui/CreatureAnchor.h"
#include "game/ui/HandTutorial.h"
#include "game/ui/PanelNotifications.h"
#include "game/ui/PanelTutorial.h"
#include "game/ui/UiBuilder.h"

namespace Pobbin::Game::UI {

namespace {

using engine::Color;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Vector2;

const Color kBox{0.08f, 0.1f, 0.2f, 0.82f};
const Color kHand{1.0f, 0.93f, 0.82f, 1.0f};
constexpr Vector2 kMid{0.5f, 0.5f};

/// A centred caption with its drop shadow that wraps within its box.
engine::Text& Caption(UiBuilder& b, RectTransform& rt, int size) {
    engine::Text* shadow = nullptr;
    engine::Text& text = b.ShadowText(rt, size, TextAnchor::MiddleCenter, engine::Color::white(), &shadow);
    text.SetWrap(true);
    if (shadow) shadow->SetWrap(true);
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

/// A dark rounded box that fades as a group, with a wrapping caption inside: the look of the
/// tutorial's caption and of the messages. Returns the box's group; `text` gets the caption.
engine::CanvasGroup& MessageBox(UiBuilder& b, RectTransform& box, const char* labelName, int size, Label& text) {
    b.Sprite(box, "Panel", kBox);
    RectTransform& label = b.Stretch(box, labelName);
    label.SetOffsetMin({30, 10});
    label.SetOffsetMax({-30, -10});
    text.text = &Caption(b, label, size);
    return Group(box, 0);
}

HandTutorial& BuildHand(UiBuilder& b, RectTransform& panel) {
    RectTransform& root = b.Stretch(panel, "HandTutorial");
    auto& hand = root.gameObject().AddComponent<HandTutorial>();

    // The caption box spans the screen; its pivot sits below it, so at the gesture's height
    // the text stands clear above the fingertip.
    RectTransform& caption = engine::CreateUiObject(b.world, "TextContainer", &root);
    caption.SetAnchors({0, 0.5f}, {1, 0.5f});
    caption.SetPivot({0.5f, -0.8f});
    caption.SetSizeDelta({-80, 190});
    hand.textContainer = &MessageBox(b, caption, "TutorialText", 54, hand.tutorialText);

    RectTransform& handRoot = b.Stretch(root, "HandContainer");
    hand.handContainer = &Group(handRoot, 0);
    RectTransform& finger = b.Rect(handRoot, "FingerPivot", kMid, kMid, kMid, {0, 0}, {2, 2});
    hand.fingerPivot = &finger;
    // The sprite's fingertip is at 41% of its width, at the top: the wrist sits below and a
    // little right of the fingertip, and tilting it about its bottom edge bows the finger in.
    RectTransform& wrist = b.Rect(finger, "WristPivot", kMid, kMid, {0.5f, 0}, {12, -190}, {128, 192});
    hand.wristPivot = &wrist;
    RectTransform& shadow = b.Stretch(wrist, "HandShadow");
    shadow.SetOffsetMin({8, -8});
    shadow.SetOffsetMax({8, -8});
    b.Sprite(shadow, "Hand", {0.1f, 0.08f, 0.2f, 0.45f});
    b.Sprite(b.Stretch(wrist, "Hand"), "Hand", kHand);
    return hand;
}

} // namespace

PanelTutorial& BuildTutorialPanel(engine::World& world, RectTransform& canvas,
                                  const std::shared_ptr<engine::SpriteAtlas>& atlas) {
    UiBuilder b{world, atlas};
    PanelTutorial& panel = b.Panel<PanelTutorial>(canvas, "PanelTutorial");
    RectTransform& rt = *panel.gameObject().GetComponent<RectTransform>();
    panel.typeOpen = TypeTransitions::Fade;
    panel.typeClose = TypeTransitions::Fade;
    panel.FadeTime = 0.3f;

    // While the greeting runs the block dims the course slightly and keeps the finger off it.
    RectTransform& block = b.Stretch(rt, "TutorialBlock");
    engine::Image& blockImage = b.Sprite(block, nullptr, {0.04f, 0.05f, 0.12f, 0.1f});
    blockImage.SetRaycastTarget(true);
    panel.tutorialBlock = &blockImage;

    RectTransform& anchors = b.Stretch(rt, "TutorialPos");
    // The camera gesture: across the upper middle, clear of the creature.
    panel.tutorialPos.push_back(&b.Rect(anchors, "CameraStart", {0.78f, 0.6f}, {0.78f, 0.6f}, kMid, {}, {2, 2}));
    panel.tutorialPos.push_back(&b.Rect(anchors, "CameraEnd", {0.22f, 0.6f}, {0.22f, 0.6f}, kMid, {}, {2, 2}));
    // The throw: from the creature, pulled straight back towards the player.
    RectTransform& throwStart = b.Rect(anchors, "ThrowStart", {0.5f, 0.3f}, {0.5f, 0.3f}, kMid, {}, {2, 2});
    throwStart.gameObject().AddComponent<CreatureAnchor>();
    panel.tutorialPos.push_back(&throwStart);
    panel.tutorialPos.push_back(&b.Rect(throwStart, "ThrowEnd", kMid, kMid, kMid, {0, -250}, {2, 2}));

    panel.handTutorial = &BuildHand(b, rt);
    // Off until the tutorial shows it: its block must not take presses meant for the HUD.
    rt.gameObject().SetActive(false);
    return panel;
}

PanelNotifications& BuildNotificationsPanel(engine::World& world, engine::Transform* parent,
                                            const std::shared_ptr<engine::SpriteAtlas>& atlas, int sortingOrder) {
    RectTransform& canvas = engine::CreateCanvas(world, "CanvasNotifications", 0.0f, sortingOrder);
    if (parent) canvas.transform().SetParent(parent, false);
    UiBuilder b{world, atlas};
    RectTransform& root = b.Stretch(canvas, "PanelNotifications");
    auto& panel = root.gameObject().AddComponent<PanelNotifications>();

    panel.notificationPos = &b.Rect(root, "NotificationPos", kMid, kMid, kMid, {0, 0}, {2, 2});
    RectTransform& box = b.Rect(root, "Notification", kMid, kMid, kMid, {0, 0}, {920, 170});
    panel.notification = &MessageBox(b, box, "NotificationText", 58, panel.notificationText);
    box.gameObject().SetActive(false);
    return panel;
}

} // namespace Pobbin::Game::UI
