// The player's aim through the real pointer road (pointer surface -> hub -> PlayerController)
// in the booted game, on a floor of its own with the camera placed by the test.
#include "tests/game/opponents/RaceScene.h"

#include "engine/camera/CameraBrain.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiSystem.h"
#include "game/characters/CharacterComponentTypes.h"
#include "game/characters/PlayerControllerFields.h"
#include "game/core/EventsManager.h"
#include "game/core/GameComponentTypes.h"
#include "game/scenes/HudPointerSurface.h"
#include "game/ui/PanelGame.h"
#include "engine/platform/Screen.h"
#include "game/core/GameManager.h"

#include <cmath>

namespace {

using namespace race_test;
using engine::Vector2;
using engine::Vector3;
using Kwimbo::PlayerController;
using State = Structs::GameState;

// Boots the game, puts its player on a separate floor and drives it with a simulated finger. The
// PlayerAim fixture fixes the camera, so tests can turn the creature's position into a press point
// with Creature(), drag with Pull() and let go with Release(); these step the harness, after which
// the tests read the player's aim state and the recorded throws. Pull() leaves the finger down, so
// a Release() has to follow before the next gesture. The tests outside the fixture check the
// screen scale, the template fields and the static aim formulas without a running round.
constexpr Vector3 kSpot{500, 0.5f, 0};

// Reduces a vector to its heading, so that directions can be compared without the slight tilt the
// ground normal gives them.
Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v.normalized();
}

class PlayerAim : public ::testing::Test {
protected:
    void SetUp() override {
        director = &Boot(h);
        params = &GameInfoManager::instance->gameplayParams;
        director->StartGameAtLevel(1);
        player = director->player.Get();
        ASSERT_NE(player, nullptr);
        camera = PlayerController::AimCamera();
        ASSERT_NE(camera, nullptr);
        // The test places the camera itself.
        if (auto* brain = camera->gameObject().GetComponent<engine::CameraBrain>()) brain->SetEnabled(false);
        Floor(h.world(), {kSpot.x, 0, kSpot.z});
        spawn = &Spawn(h.world(), kSpot);
        EventsManager::OnPlayerThrow.Subscribe(&PlayerAim::RecordThrow);
        // The list is static and survives from one test to the next, so it is emptied here.
        throws.clear();
        // The order matters: Heading() places the camera relative to the player's position, and
        // the raycast below projects that position through the camera.
        PlaceAtRest();
        Heading(0);
        // The finger lands on the HUD, which passes it to the hub.
        auto* ui = h.world().GetSystem<engine::UiSystem>();
        ASSERT_NE(ui, nullptr);
        engine::GameObject* hit = ui->eventSystem().Raycast(Creature());
        ASSERT_NE(hit, nullptr);
        ASSERT_NE(hit->GetComponent<UI::PanelGame>(), nullptr);
    }
    // The event outlives the fixture, so a subscription left behind would add a second recording
    // of each throw in the next test.
    void TearDown() override { EventsManager::OnPlayerThrow.Unsubscribe(&PlayerAim::RecordThrow); }
    // Static because the event is given a plain function address, which is also why the list it
    // fills is static.
    static void RecordThrow(int id) {
        if (id == 0) throws.push_back(id); // the opponents play their own level meanwhile
    }
    static inline std::vector<int> throws;

    // Also brings the player back after a launch or a change of state, since it repeats Setup()
    // and returns the director to Game before waiting for the player to be ready.
    void PlaceAtRest() {
        player->Setup(spawn->transform());
        director->SetGameState(State::Game);
        ASSERT_TRUE(h.StepUntil([&] { return player->CanShot(); }, 2.0f));
    }
    /// The camera 6 m behind and 3 m above the creature, facing it along `degrees` of heading.
    void Heading(float degrees) {
        const float r = degrees * 3.14159265f / 180;
        const Vector3 p = player->transform().position();
        // Heading 0 puts the camera at (0, 3, -6) from the creature, looking along +Z; heading 90
        // puts it at (-6, 3, 0), looking along +X.
        camera->transform().SetPosition(p + Vector3(-std::sin(r) * 6, 3, -std::cos(r) * 6));
        camera->transform().LookAt(p);
    }
    // Drops the depth and keeps pixels. The y axis grows upwards, so a pull with negative y is one
    // towards the bottom of the screen.
    Vector2 OnScreen(Vector3 world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Depends on the creature's position and on the camera, so it has to be asked again after
    // either has moved.
    Vector2 Creature() const { return OnScreen(player->transform().position()); }
    /// Presses at `from`, moves to `to` over `frames` frames (one step each).
    void Pull(Vector2 from, Vector2 to, int frames = 6) {
        finger.PointerDown(0, from);
        h.Step();
        // The last move has i == frames and lands exactly on the target, so the force a test reads
        // belongs to the full length of the pull.
        for (int i = 1; i <= frames; ++i) {
            finger.PointerMove(0, Vector2::Lerp(from, to, static_cast<float>(i) / frames));
            h.Step();
        }
    }
    void Release(Vector2 at) {
        finger.PointerUp(0, at);
        // The step lets the launch take effect before the test looks at the player; velocities
        // read afterwards have been through one simulation step.
        h.Step();
    }

    /// The full-force pull in this screen's pixels (it is authored in reference pixels).
    float ScreenDragDistance() const {
        // Dividing turns reference pixels into screen pixels: with 2 reference pixels in a screen
        // pixel, a full pull takes half as many screen pixels.
        return params->dragDistance / GameManager::ReferencePixelsPerScreenPixel();
    }

    engine::Harness h;
    GameDirector* director = nullptr;
    GameplayParams* params = nullptr;
    PlayerController* player = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* spawn = nullptr;
    HudPointerSurface finger;
};

TEST_F(PlayerAim, ForceGrowsWithTheDragUpToFullAtDragDistance) {
    const float dd = ScreenDragDistance();
    const float lengths[] = {0.3f, 0.5f, 0.99f, 1.0f, 1.5f, 3.0f};
    // Lengths on both sides of 1 check the clamp: 0.99 gives 0.99, while 1.5 and 3 both give 1.
    // The pulls are cancelled, so the creature stays at rest for the next length.
    for (float k : lengths) {
        const Vector2 press = Creature();
        Pull(press, press + Vector2(0, -dd * k));
        EXPECT_TRUE(player->isAiming());
        EXPECT_NEAR(player->input.shotForce, std::min(k, 1.0f), 1e-4f) << k;
        // The colour is looked up with the clamped force, so pulling beyond the full distance
        // doesn't change it.
        EXPECT_EQ(player->arrowSprite->color, player->arrowColor.Evaluate(std::min(k, 1.0f)));
        // Pulling back towards the press point lowers the force again.
        finger.PointerMove(0, press + Vector2(0, -dd * 0.1f));
        h.Step();
        EXPECT_NEAR(player->input.shotForce, 0.1f, 1e-4f) << k;
        EXPECT_FALSE(player->arrowLine->enabled()) << "a weak aim hides the line";
        EXPECT_FALSE(player->playerArrows->activeSelf()) << "and the arrow marks";
        Release(press);
        EXPECT_TRUE(throws.empty()) << "the cancelled pull did not launch";
    }
}

TEST(ReferencePixels, AFullPullIsTheSameShareOfEveryScreen) {
    // Screen size, reference pixels in one of its pixels: phones keep the base width of 1080,
    // tablets its height of 1920.
    const struct {
        int w, h;
        float perPixel;
    } screens[] = {{1080, 1920, 1.0f}, {540, 960, 2.0f}, {360, 800, 3.0f}, {2160, 3840, 0.5f}, {1536, 2048, 0.9375f}};
    const int oldW = engine::Screen::width(), oldH = engine::Screen::height();
    // The expected values are the larger of 1080 / width and 1920 / height. 360x800 gives 3
    // against 2.4, so the width decides; 1536x2048 gives about 0.70 against 0.9375, so the height
    // decides.
    for (const auto& s : screens) {
        engine::Screen::SetSize(s.w, s.h);
        EXPECT_FLOAT_EQ(GameManager::ReferencePixelsPerScreenPixel(), s.perPixel) << s.w << "x" << s.h;
    }
    // The screen size is global, so it is put back for the tests that run after this one.
    engine::Screen::SetSize(oldW, oldH);
}

TEST_F(PlayerAim, AFullPullCoversTheSameShareOfASmallWindowAsOfThePhone) {
    // Half the phone's width for a full pull; a window half as wide needs half the pixels.
    const int oldW = engine::Screen::width(), oldH = engine::Screen::height();
    engine::Screen::SetSize(540, 960);
    const Vector2 press = Creature();
    // At 540x960 one screen pixel counts as 2 reference pixels, so a quarter of dragDistance in
    // screen pixels is half of it in reference pixels, a force of 0.5.
    Pull(press, press + Vector2(0, -params->dragDistance * 0.25f));
    EXPECT_NEAR(player->input.shotForce, 0.5f, 1e-4f);
    Release(press);
    engine::Screen::SetSize(oldW, oldH);
}

TEST_F(PlayerAim, AReleaseAtOrBelowTheMinimumDoesNotLaunch) {
    const float min = params->minShootPercent * ScreenDragDistance();
    // The second length is the minimum itself, which shows that the limit is exclusive: a launch
    // needs a pull longer than it.
    for (float length : {min * 0.5f, min}) {
        const Vector2 press = Creature();
        Pull(press, press + Vector2(length, 0));
        EXPECT_FALSE(player->arrowLine->enabled());
        EXPECT_TRUE(player->playerAim->activeSelf());
        Release(press + Vector2(length, 0));
        EXPECT_TRUE(throws.empty());
        // The creature stays ready after a weak release, so the next pull can start without
        // PlaceAtRest().
        EXPECT_TRUE(player->CanShot());
        EXPECT_FALSE(player->playerAim->activeSelf()) << "the indicator hides on release";
        EXPECT_TRUE(player->onPress()) << "a weak release keeps the press state";
        EXPECT_TRUE(player->KwimboPressed());
    }
    // Just above the minimum it launches.
    const Vector2 press = Creature();
    // Three pixels over the limit keep rounding in the projected press point from deciding the
    // outcome.
    Pull(press, press + Vector2(0, -(min + 3)));
    EXPECT_TRUE(player->arrowLine->enabled());
    EXPECT_TRUE(player->playerArrows->activeSelf());
    Release(press + Vector2(0, -(min + 3)));
    EXPECT_EQ(throws, std::vector<int>{0});
    EXPECT_TRUE(player->isMoving());
    // The launch is what clears both press flags; after the weak releases above they were still
    // set.
    EXPECT_FALSE(player->onPress());
    EXPECT_FALSE(player->KwimboPressed());
}

TEST_F(PlayerAim, APressOffTheCreatureNeverAimsEvenWhenTheFingerCrossesIt) {
    // From the sky above the creature, down across it, to the bottom of the screen.
    const Vector2 creature = Creature();
    // Ten pixels inside the upper edge keeps the press on the screen and off the creature. The
    // shared x makes the path run straight down across it.
    const Vector2 away(creature.x, static_cast<float>(camera->pixelHeight()) - 10);
    const Vector2 below(creature.x, 10);
    Pull(away, below, 10);
    // The two flags differ: onPress() holds for a press that landed anywhere, KwimboPressed() just
    // for one that started on the creature. Where the finger goes later doesn't change the second,
    // so no aim begins.
    EXPECT_TRUE(player->onPress());
    EXPECT_FALSE(player->KwimboPressed());
    EXPECT_FALSE(player->isAiming());
    EXPECT_FALSE(player->playerAim->activeSelf());
    EXPECT_FALSE(player->arrowLine->enabled());
    Release(below);
    EXPECT_TRUE(throws.empty());
    EXPECT_TRUE(player->CanShot());
}

TEST_F(PlayerAim, ObjectsBetweenTheCameraAndTheCreatureDoNotBlockThePress) {
    // A wall on the default layer right in front of the camera.
    engine::GameObject& wall = h.world().CreateObject("Wall");
    // The wall's centre lies on the line of sight to the creature, so a ray through the press
    // point meets the wall first.
    wall.transform().SetPosition(
        Vector3::Lerp(camera->transform().position(), player->transform().position(), 0.5f));
    wall.AddComponent<engine::BoxCollider>(Vector3(3, 3, 0.2f));
    // Steps once with the wall in place before the press is made.
    h.Step();
    const Vector2 press = Creature();
    Pull(press, press + Vector2(0, -ScreenDragDistance()));
    EXPECT_TRUE(player->KwimboPressed());
    Release(press + Vector2(0, -ScreenDragDistance()));
    EXPECT_EQ(throws, std::vector<int>{0});
}

TEST_F(PlayerAim, LaunchesOppositeToTheDragAsSeenFromTheCamera) {
    // Six headings with five drags make 30 launches. The drags have length 1, so the factor 0.8
    // below gives the same force for each, the diagonal included.
    const float headings[] = {0, 90, 180, 270, 30, -135};
    const Vector2 drags[] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}, {0.6f, -0.8f}};
    for (float heading : headings) {
        for (Vector2 drag : drags) {
            // The last launch moved the creature, so it is set back first; then the camera is
            // placed by its new position, and the list is cleared so that one entry means one
            // launch.
            PlaceAtRest();
            Heading(heading);
            throws.clear();
            const float r = heading * 3.14159265f / 180;
            const Vector3 f(std::sin(r), 0, std::cos(r));
            const Vector3 right(std::cos(r), 0, -std::sin(r));
            // Screen right and up map to the camera's right and forward on the ground, both
            // negated. At heading 90 these are -Z and +X, so a drag to the right, (1, 0), has to
            // launch along +Z.
            const Vector3 want = (right * -drag.x + f * -drag.y).normalized();

            const Vector2 press = Creature();
            const Vector2 end = press + drag * (0.8f * ScreenDragDistance());
            Pull(press, end);
            // The launch lies on the ground the last probe found (a fraction of a degree off
            // level for a sweep's normal); its heading is the one wanted.
            const Vector3 up = player->groundUp();
            // The direction lies in the plane of the ground normal rather than in the horizontal
            // one, so it is tested against that normal first and compared as a heading afterwards.
            EXPECT_NEAR(Vector3::Dot(player->input.shotDirection, up), 0, 1e-5f);
            EXPECT_NEAR((Flat(player->input.shotDirection) - want).magnitude(), 0, 1e-3f)
                << "heading " << heading << " drag " << drag.x << "," << drag.y;
            // On level ground the indicator points where the creature will go.
            const Vector3 shown = player->playerAim->transform().rotation() * Vector3::forward();
            EXPECT_NEAR((Flat(shown) - want).magnitude(), 0, 1e-3f) << "heading " << heading;
            const Vector3 model = player->fullModel->transform().forward();
            EXPECT_NEAR((model - player->input.shotDirection).magnitude(), 0, 1e-4f)
                << "the model faces the aim";
            Release(end);
            ASSERT_EQ(throws, std::vector<int>{0});
            const Vector3 v = player->body->velocity();
            // A pull of 0.8 tells a speed that scales with the force from one that is always full.
            // The tolerance of 5% of the maximum leaves room for what the step in Release() does
            // to the speed.
            EXPECT_NEAR(v.magnitude(), 0.8f * params->maxShootForce, 0.05f * params->maxShootForce);
            // A dot product above 0.99 allows a deviation of about 8 degrees.
            EXPECT_GT(Vector3::Dot(Flat(v), want), 0.99f);
        }
    }
}

TEST_F(PlayerAim, APressWhileRollingIsIgnoredToTheEnd) {
    const Vector2 press = Creature();
    Pull(press, press + Vector2(0, -ScreenDragDistance()));
    Release(press + Vector2(0, -ScreenDragDistance()));
    ASSERT_EQ(throws.size(), 1u);
    ASSERT_FALSE(player->CanShot());
    // The creature has left its place, so the press point is computed anew; the press would
    // otherwise miss it and prove nothing about rolling.
    const Vector2 again = Creature();
    Pull(again, again + Vector2(0, -ScreenDragDistance()));
    // The press is dropped as a whole: not even onPress() is set, unlike a press beside a creature
    // at rest. The release then has no aim to launch, and the count stays at 1.
    EXPECT_FALSE(player->onPress());
    EXPECT_FALSE(player->isAiming());
    EXPECT_FALSE(player->playerAim->activeSelf());
    Release(again + Vector2(0, -ScreenDragDistance()));
    EXPECT_EQ(throws.size(), 1u);
}

TEST_F(PlayerAim, TheArrowAndItsMarksAreDrawnWhileAimingAndTheArrowTakesTheForcesColour) {
    std::vector<engine::SpriteRenderer*> marks;
    player->playerArrows->GetComponentsInChildren(marks, true);
    // Without a mark the loop below would pass without checking anything.
    ASSERT_FALSE(marks.empty());
    const Vector2 press = Creature();
    Pull(press, press + Vector2(0, -0.3f * ScreenDragDistance()));
    // Copied at 0.3 of the full force, since the sprite's colour changes when the finger moves on.
    const engine::Color weak = player->arrowSprite->color;
    EXPECT_TRUE(player->arrowSprite->isVisible()) << "the camera sees the arrow";
    for (const engine::SpriteRenderer* mark : marks)
        EXPECT_TRUE(mark->isVisible());
    // Goes on with the same pull, so the change of colour comes from the force and not from a new
    // press.
    finger.PointerMove(0, press + Vector2(0, -ScreenDragDistance()));
    h.Step();
    EXPECT_TRUE(player->arrowSprite->isVisible());
    EXPECT_EQ(player->arrowSprite->color, player->arrowColor.Evaluate(1.0f));
    EXPECT_NE(player->arrowSprite->color, weak) << "a full pull shows another colour";
    Release(press + Vector2(0, -ScreenDragDistance()));
    h.Step();
    EXPECT_FALSE(player->arrowSprite->isVisible()) << "hidden once launched";
}

TEST_F(PlayerAim, ARoundEndingDuringAPullLeavesNoAimForTheNextLevel) {
    const Vector2 press = Creature();
    const Vector2 end = press + Vector2(0, -ScreenDragDistance());
    Pull(press, end);
    ASSERT_TRUE(player->arrowLine->enabled());
    // The round ends with the finger still down; the release comes too late to count.
    director->SetGameState(State::Loading);
    Release(end);
    ASSERT_TRUE(throws.empty());

    // Setup() runs again here, as it does for a new level, and the checks that follow expect it to
    // have cleared the force, the glow and the indicator left from the interrupted pull.
    PlaceAtRest();
    EXPECT_EQ(player->input.shotForce, 0.0f);
    EXPECT_EQ(player->shinyVfxStrength(), 0.0f);
    EXPECT_FALSE(player->isAiming());
    EXPECT_FALSE(player->playerAim->activeSelf());
    EXPECT_FALSE(player->arrowLine->enabled());
    // A press off the creature and a release on the next level launch nothing.
    const Vector2 away(press.x, static_cast<float>(camera->pixelHeight()) - 10);
    // If the old force or press had survived, this release could launch with it. The press is near
    // the top edge, off the creature, and so must not start an aim of its own.
    Pull(away, away + Vector2(0, -40));
    Release(away + Vector2(0, -40));
    EXPECT_TRUE(throws.empty());
    EXPECT_TRUE(player->CanShot());
}

TEST_F(PlayerAim, ThePathLineNeverSinksAndClimbsOverObstacles) {
    Heading(0);
    const Vector2 press = Creature();
    const Vector2 end = press + Vector2(0, -ScreenDragDistance()); // full force, along +Z
    Pull(press, end);
    const auto flat = player->pathPoints();
    // The line begins 0.15 above the creature's centre.
    const float start = player->transform().position().y + 0.15f;
    for (int i = 0; i < PlayerController::kPathPoints; ++i)
        EXPECT_NEAR(flat[i].y, start + 0.01f * (i + 1), 1e-4f) << "on the flat floor: +0.01 a point";
    EXPECT_EQ(player->arrowLine->positionCount(), PlayerController::kPathPoints);
    const Vector3 head = player->arrowHead->transform().position();
    const Vector3 origin = player->transform().position();
    // Point 15 lies 15/8 = 1.875 times as far from the creature as the arrow head does, so the
    // line reaches well past the head.
    EXPECT_NEAR(flat[15].x, origin.x + (head.x - origin.x) * 1.875f, 1e-3f);
    EXPECT_NEAR(flat[15].z, origin.z + (head.z - origin.z) * 1.875f, 1e-3f);
    // The creature has to stay where it is, because the press point, origin and head measured so
    // far are used again for the second pull.
    finger.PointerMove(0, press); // back to the press point: no launch
    h.Step();
    Release(press);
    ASSERT_TRUE(throws.empty());

    // A 1 m block across the line's path: the line rises over it and stays up after it.
    engine::GameObject& block = h.world().CreateObject("Block");
    // At 0.8 of the way to the head the block stands well before point 15, so there are points
    // behind it that show whether the line comes down again.
    block.transform().SetPosition(Vector3::Lerp(origin, head, 0.8f));
    block.AddComponent<engine::BoxCollider>(Vector3(3, 2, 0.5f));
    h.Step();
    Pull(press, end);
    const auto climbed = player->pathPoints();
    float top = 0;
    for (int i = 0; i < PlayerController::kPathPoints; ++i) {
        // Each point must be at least 0.01 above the one before, over the block as well as beyond
        // it; 1e-4 is slack for float rounding.
        if (i > 0) { EXPECT_GE(climbed[i].y, climbed[i - 1].y + 0.01f - 1e-4f) << i; }
        top = std::max(top, climbed[i].y);
    }
    // The block's centre at 0.5 plus half its height of 2 gives the top at 1.5, and the line keeps
    // its 0.15 above that: 1.65.
    EXPECT_GE(top, 0.5f + 1.0f + 0.15f) << "over the block's top (y = 1.5)";
    EXPECT_GE(climbed[15].y, 1.65f) << "and never back down";
    Release(end);
}

TEST_F(PlayerAim, TheHudRaisesATapBeforeTheReleaseOnlyForAShortSmallPress) {
    std::vector<std::string> seen;
    // The handlers are static functions of a local struct and can't reach the local vector, but
    // they can use a static pointer to it.
    static std::vector<std::string>* record;
    record = &seen;
    struct Listen {
        static void Press(const engine::PointerEventData&) { record->push_back("press"); }
        static void Drag(const engine::PointerEventData&) { record->push_back("drag"); }
        static void Tap(const engine::PointerEventData&) { record->push_back("tap"); }
        static void Release(const engine::PointerEventData&) { record->push_back("release"); }
    };
    EventsManager::OnPress.Subscribe(&Listen::Press);
    EventsManager::OnDrag.Subscribe(&Listen::Drag);
    EventsManager::OnTap.Subscribe(&Listen::Tap);
    EventsManager::OnRelease.Subscribe(&Listen::Release);
    const Vector2 at(100, 200); // off the creature: nothing launches
    struct Case {
        float seconds;
        Vector2 move;
        bool tap;
    };
    const float t = params->tapMaxTime, d = params->tapMaxDistance;
    const Case cases[] = {
        {t * 0.5f, {d * 0.5f, 0}, true}, {t * 2, {0, 0}, false}, {t * 0.5f, {d * 1.5f, 0}, false}};
    for (const Case& c : cases) {
        seen.clear();
        finger.PointerDown(0, at);
        finger.PointerMove(0, at + c.move);
        // The time passes between the move and the release, so it counts as the length of the
        // press.
        h.StepSeconds(c.seconds);
        finger.PointerUp(0, at + c.move);
        const std::vector<std::string> dragged = {"press", "drag"};
        const float threshold = h.world().GetSystem<engine::UiSystem>()->eventSystem().DragThresholdPixels();
        // The drag event has a threshold of its own, apart from the tap distance, so a tap may or
        // may not come with a drag. The moves run along x, so x alone is their length.
        std::vector<std::string> want = c.move.x >= threshold ? dragged : std::vector<std::string>{"press"};
        if (c.tap) want.push_back("tap");
        want.push_back("release");
        // No step follows PointerUp, so the tap and the release have to be raised within that
        // call.
        EXPECT_EQ(seen, want) << c.seconds << " s, " << c.move.x << " px";
    }
    // The handlers write through a pointer to this test's local vector, so they must be gone
    // before it is destroyed.
    EventsManager::OnPress.Unsubscribe(&Listen::Press);
    EventsManager::OnDrag.Unsubscribe(&Listen::Drag);
    EventsManager::OnTap.Unsubscribe(&Listen::Tap);
    EventsManager::OnRelease.Unsubscribe(&Listen::Release);
    EXPECT_TRUE(throws.empty());
}

TEST(PlayerAimFields, ATemplateNamesTheIndicatorsParts) {
    engine::Harness h;
    RegisterGameComponentTypes();
    // The types and fields have to be registered before the template is parsed. The aim fields are
    // added to what the controller registration returns, so both sets belong to the same component
    // type.
    RegisterPlayerAimFields(
        RegisterControllerFields(engine::ComponentRegistry::Register<PlayerController>("PlayerController")));
    const auto parsed = engine::Template::Parse(R"({
      "name": "Creature",
      "components": [{"type": "PlayerController", "fields": {
        "playerAim": "Aim", "arrowHead": "Aim/Head", "playerArrows": "Aim/Marks",
        "arrowSprite": "Aim/Head", "arrowLine": "Line", "collisionsMask": 5}}],
      "children": [{"name": "Aim", "children": [{"name": "Head"}, {"name": "Marks"}]}, {"name": "Line"}]
    })",
                                                "creature.json");
    ASSERT_TRUE(parsed) << parsed.error;
    engine::GameObject& root = parsed.value->Instantiate();
    auto* player = root.GetComponent<PlayerController>();
    ASSERT_NE(player, nullptr);
    // Paths start below the root, so the root's own name is not part of them.
    auto node = [&](const char* path) { return &root.transform().Find(path)->gameObject(); };
    EXPECT_EQ(player->playerAim.Get(), node("Aim"));
    EXPECT_EQ(player->arrowHead.Get(), node("Aim/Head"));
    EXPECT_EQ(player->playerArrows.Get(), node("Aim/Marks"));
    // The template gives Head no sprite renderer and Line no line renderer, so these two
    // references are checked by the node they name and not by a component.
    EXPECT_EQ(player->arrowSprite.node(), node("Aim/Head"));
    EXPECT_EQ(player->arrowLine.node(), node("Line"));
    EXPECT_EQ(player->collisionsMask, 5);
}

// Compares two separate calculations: AimDirection() builds a vector from the camera's forward and
// right, AimYaw() an angle from the forward alone. They must agree, or the indicator would point
// away from the launch. 16 headings with 12 drag angles give 192 pairs.
TEST(AimFormulas, YawMatchesTheLaunchHeadingOnLevelGround) {
    for (float heading = -180; heading < 180; heading += 22.5f) {
        const float r = heading * 3.14159265f / 180;
        const Vector3 f(std::sin(r), 0, std::cos(r)), right(std::cos(r), 0, -std::sin(r));
        for (float a = 0; a < 360; a += 30) {
            const float t = a * 3.14159265f / 180;
            const Vector2 drag(std::cos(t) * 100, std::sin(t) * 100);
            // At heading 0 a drag to the right gives the direction -X, and the yaw has to turn +Z
            // onto the same vector. The drags are 100 long but the comparison is with a unit
            // vector, so the direction must come out normalised.
            const Vector3 v = PlayerController::AimDirection(drag, f, right, Vector3::up());
            const float yaw = PlayerController::AimYaw(drag, f);
            // Angles must come out non-negative, so a turn to the left is given as its equivalent
            // above zero.
            EXPECT_GE(yaw, 0);
            const Vector3 shown = engine::Quaternion::Euler(0, yaw, 0) * Vector3::forward();
            EXPECT_NEAR((shown - v).magnitude(), 0, 1e-4f) << heading << " " << a;
        }
    }
    // A drag of no length has no heading; the result is the zero vector, not a division by zero or
    // an arbitrary direction.
    EXPECT_EQ(PlayerController::AimDirection({0, 0}, {0, 0, 1}, {1, 0, 0}, Vector3::up()), Vector3::zero());
}

} // namespace
