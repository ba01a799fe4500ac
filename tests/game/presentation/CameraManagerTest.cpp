// The camera state machine, the trackers, orbit, shot follow and the ranking flight, on the
// simulated clock with the real director, configuration and level content.
#include "tests/game/presentation/CameraScene.h"

#include "engine/core/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"

#include <cmath>
#include <memory>

namespace kwimbo_test {
namespace {

constexpr float kPi = 3.14159265f;

// GoogleTest builds a new fixture for every test, so each one starts with its own scene, and
// camera state never carries over between tests.
class CameraManagerTest : public ::testing::Test {
protected:
    CameraScene s;

    /// Brings the manager into `state` the way the game does.
    void Enter(State state) {
        // The shot and ranking states are reached through Aiming, so the helper gives the same
        // result whatever state the previous pass of a loop left behind, and Ranking is entered
        // from play.
        switch (state) {
        case State::Menu:
            s.camera->ChangeCamera(State::Menu);
            break;
        case State::Aiming:
            s.camera->ChangeCamera(State::Aiming);
            break;
        case State::Shoting:
            s.camera->ChangeCamera(State::Aiming);
            s.camera->ChangeCamera(State::Shoting);
            break;
        case State::Ranking:
            s.camera->ChangeCamera(State::Aiming);
            s.camera->ChangeCamera(State::Ranking);
            break;
        }
    }

    /// Lets the whole ranking intro play out.
    void FinishRankingIntro() {
        // Ranking is entered from play, as after a real round. The flight takes 5.75 s, so 7 s is
        // enough, and scrolling becoming possible is the sign that it has arrived.
        s.camera->ChangeCamera(State::Aiming);
        s.camera->ChangeCamera(State::Ranking);
        ASSERT_TRUE(s.h.StepUntil([&] { return s.camera->canScroll(); }, 7.0f));
    }
};

// --- states, skies and live cameras -------------------------------------------------------------

TEST_F(CameraManagerTest, StartsInMenuWithTheRankingCameraLiveAndTheSkyUntouched) {
    EXPECT_EQ(s.camera->cameraState(), State::Menu);
    EXPECT_EQ(engine::RenderSettings::skybox, nullptr);
    // Menu has no camera of its own. It uses the ranking camera at position 0 of its path, which
    // is the menu view.
    EXPECT_EQ(s.Live(), s.rig.ranking);
    EXPECT_FLOAT_EQ(s.camera->rankingPathPosition(), 0.0f);
}

TEST_F(CameraManagerTest, EveryTransitionSwitchesTheLiveCameraAndOnlyPlayToMenuSwapsTheSky) {
    s.StartLevel();
    // A sky the camera manager does not know. If it is still set after a transition, the manager
    // did not touch the sky; comparing with one of its own skies could not tell "left alone" from
    // "set again".
    const auto sentinel = engine::Material::Sky({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, "Sentinel");
    const State all[] = {State::Menu, State::Aiming, State::Shoting, State::Ranking};
    auto playing = [](State x) { return x == State::Aiming || x == State::Shoting; };
    // All 16 pairs, including a state changing to itself, which must leave the sky alone as well.
    for (State from : all) {
        for (State to : all) {
            SCOPED_TRACE(testing::Message() << "from " << int(from) << " to " << int(to));
            Enter(from);
            // Set after Enter, because the transitions made on the way there may swap the sky
            // themselves.
            engine::RenderSettings::skybox = sentinel;
            s.camera->ChangeCamera(to);
            EXPECT_EQ(s.camera->cameraState(), to);

            std::shared_ptr<engine::Material> sky = sentinel;
            // Play means Aiming or Shoting. Going from one to the other, or between Menu and
            // Ranking, keeps the sentinel; Aiming to Menu gives the menu sky and Menu to Shoting
            // the game sky.
            if (playing(from) && !playing(to)) sky = s.camera->skyboxMenu;
            if (!playing(from) && playing(to)) sky = s.camera->skyboxGame;
            EXPECT_EQ(engine::RenderSettings::skybox, sky);

            // Three cameras serve four states, since Menu and Ranking share one.
            engine::VirtualCamera* expected = to == State::Aiming    ? s.rig.aim
                                              : to == State::Shoting ? s.rig.shot
                                                                     : s.rig.ranking;
            EXPECT_EQ(s.Live(), expected);
            // The other two must be switched off and not merely outranked, so exactly one camera
            // object is active.
            for (engine::VirtualCamera* c : {s.rig.aim, s.rig.shot, s.rig.ranking})
                EXPECT_EQ(c->gameObject().activeSelf(), c == expected);
        }
    }
}

TEST_F(CameraManagerTest, TheDirectorDrivesTheStatesThroughThrowAndStop) {
    s.StartLevel();
    EXPECT_EQ(s.camera->cameraState(), State::Aiming);
    EXPECT_EQ(engine::RenderSettings::skybox, s.camera->skyboxGame);
    EventsManager::CastPlayerThrow(1); // an opponent's throw is not the camera's business
    EXPECT_EQ(s.camera->cameraState(), State::Aiming);
    // Id 0 is the player; the camera follows the throws and stops of that id alone.
    EventsManager::CastPlayerThrow(0);
    EXPECT_EQ(s.camera->cameraState(), State::Shoting);
    EventsManager::CastPlayerStop(0);
    EXPECT_EQ(s.camera->cameraState(), State::Aiming);
}

// --- placement behind the creature ----------------------------------------------------------------

struct PlacementCase {
    const char* name;
    engine::Vector3 objectiveOffset; ///< from the creature
    engine::Vector3 trackerOffset;   ///< expected, from the creature
};

TEST_F(CameraManagerTest, TheAimTrackerStandsBehindTheCreatureFacingTheObjective) {
    s.StartLevel();
    const engine::Vector3 q{2.0f, 0.5f, 1.0f};
    // The tracker goes 6 back along the direction to the objective and 3 up. For the diagonal case
    // the direction is (-0.71, 0, -0.71), so the offset is about 4.24 on both axes. The direction
    // is normalised before its height is dropped, which is why a raised objective brings the
    // tracker closer.
    const PlacementCase cases[] = {
        {"ahead", {0, 0, 10}, {0, 3, -6}},
        {"to the right", {12, 0, 0}, {-6, 3, 0}},
        {"diagonal", {-3, 0, -3}, {6 / std::sqrt(2.0f), 3, 6 / std::sqrt(2.0f)}},
        // 3-4-5: the objective's height takes 0.6 of the direction, so 0.8 x 6 is left flat.
        {"above", {0, 6, 8}, {0, 3, -4.8f}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        s.Place(q, q + c.objectiveOffset);
        // The level already starts in Aiming, so this also shows that entering the same state
        // again places the tracker anew.
        s.camera->ChangeCamera(State::Aiming);
        ExpectNear(s.AimTracker(), q + c.trackerOffset);
    }
}

TEST_F(CameraManagerTest, SetupResetsTheObjectivePlacesTheShotTrackerAndAims) {
    s.StartLevel();
    Enter(State::Shoting);
    const engine::Vector3 q{-1.0f, 0.5f, 4.0f};
    s.Place(q, q + engine::Vector3{0, 0, 5});
    s.camera->currentCameraPoint = 7; // beyond the list: placement is skipped, nothing breaks
    // With the index beyond the list this call has no objective to stand behind. It must return
    // without reading past the end.
    s.camera->TrackCameraPosition(*s.camera->cameraTrackerShot);
    s.camera->Setup();
    EXPECT_EQ(s.camera->currentCameraPoint, 0);
    EXPECT_EQ(s.camera->cameraState(), State::Aiming);
    // Both trackers are expected at the same spot: Setup places the shot tracker too, so the first
    // shot does not start from where the last one ended.
    ExpectNear(s.ShotTracker(), q + engine::Vector3{0, 3, -6});
    ExpectNear(s.AimTracker(), q + engine::Vector3{0, 3, -6});
}

TEST_F(CameraManagerTest, TheAimCameraEndsUpAtItsTrackerLookingAtTheCreature) {
    s.StartLevel();
    const engine::Vector3 q{0.0f, 0.5f, 0.0f};
    s.Place(q, q + engine::Vector3{0, 0, 10});
    s.camera->ChangeCamera(State::Aiming);
    s.h.StepSeconds(4.0f); // blend and damping settle
    const engine::Transform& view = s.rig.mainCamera->transform();
    // The tolerance is wider than elsewhere because damping approaches the tracker without quite
    // reaching it.
    ExpectNear(view.position(), q + engine::Vector3{0, 3, -6}, 1e-2f);
    // It looks just above the creature, so the creature sits low in the picture.
    const engine::Vector3 target = q + engine::Vector3{0, CameraRigDesc{}.lookAboveCreature, 0};
    ExpectNear(view.forward(), (target - view.position()).normalized(), 1e-2f);
    // The aim reads the flattened view: straight towards the objective.
    const auto [forward, right] = s.camera->CameraDirection();
    ExpectNear(forward, {0, 0, 1}, 1e-2f);
    ExpectNear(right, {1, 0, 0}, 1e-2f);
}

TEST_F(CameraManagerTest, OnceThePlayerHasArrivedEveryPlacementUsesTheSpectatorValues) {
    s.StartLevel();
    const engine::Vector3 q{0.0f, 0.5f, 0.0f};
    s.Place(q, q + engine::Vector3{0, 0, 10});
    // Only the player has arrived. The state changes below therefore still happen within a running
    // round.
    EventsManager::CastPlayerReachGoal(0);
    ASSERT_TRUE(s.director->PlayerReachedGoal()); // the opponents keep the round open
    EXPECT_EQ(s.camera->CameraPosition(),
              std::make_pair(CameraScene::kSpectatorDistance, CameraScene::kSpectatorHeight));

    // From here on the offset is 10 back and 7 up in place of 6 and 3, checked on each of the
    // three paths that place a tracker: entering Aiming, orbiting and following a shot.
    s.camera->ChangeCamera(State::Aiming);
    ExpectNear(s.AimTracker(), q + engine::Vector3{0, 7, -10});
    // A drag without movement turns by nothing, yet it still rewrites distance and height. With
    // the normal values it would pull the tracker back to 6 and 3.
    EventsManager::CastOnDrag(Drag(0, 0));
    ExpectNear(s.AimTracker(), q + engine::Vector3{0, 7, -10});
    s.camera->ChangeCamera(State::Shoting);
    EventsManager::CastPlayerMoving(0);
    ExpectNear(s.ShotTracker(), q + engine::Vector3{0, 7, -10});
}

// --- orbit ----------------------------------------------------------------------------------------

TEST_F(CameraManagerTest, AHorizontalDragOrbitsTheAimTrackerAboutTheCreature) {
    s.StartLevel();
    const engine::Vector3 q{1.0f, 0.5f, -2.0f};
    s.Place(q, q + engine::Vector3{0, 0, 10});
    s.camera->ChangeCamera(State::Aiming);
    // The orbit angle is multiplied by the frame time, and the events are cast by hand between
    // frames. This step fixes that time at 0.02 s, so the angles can be worked out.
    s.h.Step(0.02f);
    ASSERT_FLOAT_EQ(engine::Time::deltaTime(), 0.02f);

    EventsManager::CastOnDrag(Drag(10, 40)); // 10 px x 90 deg/(px s) x 0.02 s = 18 deg
    // Starting straight behind at (0, -6), 18 degrees lead to about (-1.85, -5.71). The 40 px of
    // vertical movement in the drag have no effect.
    const float a = 18.0f * kPi / 180.0f;
    ExpectNear(s.AimTracker(), q + engine::Vector3{-6 * std::sin(a), 3, -6 * std::cos(a)});

    EventsManager::CastOnDrag(Drag(-10, 0)); // and back
    // Ten pixels back undo the 18 degrees exactly, so orbiting adds no drift.
    ExpectNear(s.AimTracker(), q + engine::Vector3{0, 3, -6});
}

TEST_F(CameraManagerTest, OrbitRestoresTheConfiguredDistanceAndHeightWhateverTheOffset) {
    s.StartLevel();
    const engine::Vector3 q{0.0f, 0.5f, 0.0f};
    s.Place(q, q + engine::Vector3{0, 0, 10});
    s.camera->ChangeCamera(State::Aiming);
    s.h.Step(0.02f);
    // The offset (1, 20, 1) has the wrong distance and height. Its horizontal direction is kept
    // and stretched to 6, giving about 4.24 on both axes, and the height goes back to 3.
    s.camera->cameraTrackerAim->transform().SetPosition(q + engine::Vector3{1, 20, 1});
    EventsManager::CastOnDrag(Drag(0, 0));
    ExpectNear(s.AimTracker(), q + engine::Vector3{6 / std::sqrt(2.0f), 3, 6 / std::sqrt(2.0f)});

    // Straight above the creature there is no direction to keep: it comes back behind it.
    s.camera->cameraTrackerAim->transform().SetPosition(q + engine::Vector3{0, 9, 0});
    EventsManager::CastOnDrag(Drag(0, 0));
    // Only distance and height are compared; normalising a zero horizontal offset without a
    // fallback would leave the tracker on top of the creature.
    const engine::Vector3 offset = s.AimTracker() - q;
    EXPECT_NEAR(offset.y, 3.0f, 1e-4f);
    EXPECT_NEAR(std::sqrt(offset.x * offset.x + offset.z * offset.z), 6.0f, 1e-4f);
}

TEST_F(CameraManagerTest, ADragThatBeganOnTheCreatureNeverOrbits) {
    s.StartLevel();
    s.director->SetGameState(Structs::GameState::Game);
    s.player->gameObject().AddComponent<engine::SphereCollider>();
    s.camera->ChangeCamera(State::Aiming);
    s.h.StepSeconds(3.0f); // the camera settles behind the creature, the body joins the physics world
    s.player->CheckGround();
    // A precondition for the rest: if the creature could not be shot, the press below would not
    // take hold of it and the test would show nothing.
    ASSERT_TRUE(s.player->CanShot());
    const engine::Vector3 before = s.AimTracker();

    // Pressed on the creature: a weak pull, released without a launch, then dragged on.
    const engine::Vector3 screen = s.rig.mainCamera->WorldToScreenPoint(s.player->transform().position());
    engine::PointerEventData press;
    press.position = press.pressPosition = {screen.x, screen.y};
    EventsManager::CastOnPress(press);
    ASSERT_TRUE(s.player->KwimboPressed());
    engine::PointerEventData drag = press;
    // Two pixels are too weak a pull to launch, which the state check after the release confirms.
    drag.delta = {2, 0};
    drag.position = press.position + drag.delta;
    EventsManager::CastOnDrag(drag);
    EventsManager::CastOnRelease(drag);
    EXPECT_EQ(s.camera->cameraState(), State::Aiming); // no launch
    // The finger has been released, but no new press has been made. What counts is where the last
    // press began, so even this large drag must not orbit.
    drag.delta = {120, 0};
    EventsManager::CastOnDrag(drag);
    ExpectNear(s.AimTracker(), before);

    // Pressed far from the creature (the top corner): the same drag orbits.
    engine::PointerEventData off;
    off.position = off.pressPosition = {2, static_cast<float>(s.rig.mainCamera->pixelHeight()) - 2};
    EventsManager::CastOnPress(off);
    ASSERT_FALSE(s.player->KwimboPressed());
    off.delta = {120, 0};
    EventsManager::CastOnDrag(off);
    // Only a clear movement is asked for, because the exact angle depends on the frame time, which
    // this test does not set.
    EXPECT_GT((s.AimTracker() - before).magnitude(), 0.5f);
}

TEST_F(CameraManagerTest, DragsOutsideAimingOrWhileDisabledLeaveTheTrackerAlone) {
    s.StartLevel();
    const engine::Vector3 q{0.0f, 0.5f, 0.0f};
    s.Place(q, q + engine::Vector3{0, 0, 10});
    s.camera->ChangeCamera(State::Aiming);
    s.h.Step(0.02f);
    const engine::Vector3 before = s.AimTracker();

    s.camera->ChangeCamera(State::Shoting);
    EventsManager::CastOnDrag(Drag(50, 0));
    s.camera->ChangeCamera(State::Menu);
    EventsManager::CastOnDrag(Drag(50, 50));
    // The drag in Menu has a vertical part, so this also shows that the path cannot be scrolled
    // outside Ranking.
    EXPECT_FLOAT_EQ(s.camera->rankingPathPosition(), 0.0f);
    ExpectNear(s.AimTracker(), before);

    // Entering Aiming places the tracker again. The creature and its objective have not moved, so
    // it lands on the same point and the comparison with the earlier position still holds.
    s.camera->ChangeCamera(State::Aiming);
    s.camera->SetEnabled(false);
    EventsManager::CastOnDrag(Drag(50, 0));
    ExpectNear(s.AimTracker(), before);
    s.camera->SetEnabled(true);
    // The counter-check: the same drag orbits once the manager is enabled, so the unchanged
    // positions above were not due to a drag that does nothing.
    EventsManager::CastOnDrag(Drag(50, 0));
    EXPECT_GT((s.AimTracker() - before).magnitude(), 0.5f);
}

// --- the shot camera ----------------------------------------------------------------------------

TEST_F(CameraManagerTest, TheShotCameraFollowsTheCreatureAndTurnsToTheSplashUnderWater) {
    s.StartLevel();
    // Far ahead on the z axis, so the tracker's offset stays (0, 3, -6) while the creature moves
    // along that axis.
    const engine::Vector3 objective{0.0f, 0.5f, 30.0f};
    s.Place({0, 0.5f, 0}, objective);
    // Goes through the event and not ChangeCamera, because the throw is also what points the shot
    // camera at the creature.
    EventsManager::CastPlayerThrow(0);
    ASSERT_EQ(s.camera->cameraState(), State::Shoting);

    // Above the water: the tracker moves on behind the creature, the camera looks at it.
    const engine::Vector3 q1{0.0f, 0.5f, 10.0f};
    s.player->transform().SetPosition(q1);
    EventsManager::CastPlayerMoving(0);
    ExpectNear(s.ShotTracker(), q1 + engine::Vector3{0, 3, -6});
    EXPECT_EQ(s.rig.shot->lookAt(), &s.player->transform());
    EventsManager::CastPlayerMoving(2); // an opponent moving changes nothing
    ExpectNear(s.ShotTracker(), q1 + engine::Vector3{0, 3, -6});

    // Below the water: the tracker stays, the camera turns to the splash.
    const engine::Vector3 under{3.0f, CameraScene::kWaterHeight - 0.5f, 14.0f};
    // Placed a metre away from the creature horizontally, so looking at the splash and looking at
    // the creature give different view directions.
    s.splash->transform().SetPosition({3.0f, 0.1f, 13.0f});
    s.player->transform().SetPosition(under);
    EventsManager::CastPlayerMoving(0);
    // Still measured from the last position above the water. Following the creature down would
    // take the camera towards the surface with it.
    ExpectNear(s.ShotTracker(), q1 + engine::Vector3{0, 3, -6});
    EXPECT_EQ(s.rig.shot->lookAt(), &s.splash->transform());
    s.h.StepSeconds(3.0f);
    const engine::Transform& view = s.rig.mainCamera->transform();
    ExpectNear(view.position(), q1 + engine::Vector3{0, 3, -6}, 1e-2f);
    ExpectNear(view.forward(), (s.splash->transform().position() - view.position()).normalized(), 1e-2f);

    // The next shot starts on the creature again.
    EventsManager::CastPlayerStop(0);
    EventsManager::CastPlayerThrow(0);
    // Without this reset the camera would go on looking at the old splash during the next throw.
    EXPECT_EQ(s.rig.shot->lookAt(), &s.player->transform());

    // Exactly at the water level counts as above it.
    const engine::Vector3 q2{0.0f, CameraScene::kWaterHeight, 12.0f};
    s.player->transform().SetPosition(q2);
    EventsManager::CastPlayerMoving(0);
    EXPECT_EQ(s.rig.shot->lookAt(), &s.player->transform());
    // The creature is at the water level and the objective at 0.5, so the direction is not quite
    // flat. The horizontal offset is computed from it instead of being written as 6.
    const engine::Vector3 d = (objective - q2).normalized();
    ExpectNear(s.ShotTracker(), q2 + engine::Vector3{-d.x * 6, 3, -d.z * 6});
}

TEST_F(CameraManagerTest, MovingOutsideTheShotStateIsIgnored) {
    s.StartLevel();
    s.Place({0, 0.5f, 0}, {0, 0.5f, 30});
    s.camera->ChangeCamera(State::Aiming);
    // The shot tracker must keep this position although the creature is moved and reports it; only
    // the shot state reacts to that event.
    const engine::Vector3 before = s.ShotTracker();
    s.player->transform().SetPosition({5, 0.5f, 5});
    EventsManager::CastPlayerMoving(0);
    ExpectNear(s.ShotTracker(), before);
}

// --- the ranking flight -------------------------------------------------------------------------

TEST_F(CameraManagerTest, TheRankingIntroFliesToTwoAndOnlyThenAllowsScrolling) {
    int panelShown = 0;
    // The manager calls this to show the panel. Counting the calls checks both the moment and that
    // it happens just once.
    s.camera->showRankingPanel = [&] { ++panelShown; };
    s.camera->ChangeCamera(State::Aiming);
    s.camera->ChangeCamera(State::Ranking);
    EXPECT_FALSE(s.camera->canScroll());
    EXPECT_FLOAT_EQ(s.camera->rankingPathPosition(), 0.0f);

    // The first leg takes 3.25 s and runs from 0 to 1. A linear flight would be at 0.5 by now; the
    // slow start leaves it at about 0.29.
    s.h.StepSeconds(3.25f / 2);
    // In-sine at half time: 1 - cos(pi / 4).
    EXPECT_NEAR(s.camera->rankingPathPosition(), 1.0f - std::cos(kPi / 4), 0.02f);
    EventsManager::CastOnDrag(Drag(0, -400)); // scrolling during the intro is ignored
    EXPECT_NEAR(s.camera->rankingPathPosition(), 1.0f - std::cos(kPi / 4), 0.02f);

    // 3.35 s in: the first leg is over and the path position rests exactly at 1.
    s.h.StepSeconds(3.25f / 2 + 0.1f);
    EXPECT_FLOAT_EQ(s.camera->rankingPathPosition(), 1.0f);
    // 3.65 s in, and the second leg has not begun.
    s.h.StepSeconds(0.3f); // the pause at the podiums
    EXPECT_FLOAT_EQ(s.camera->rankingPathPosition(), 1.0f);
    EXPECT_FALSE(s.camera->canScroll());

    s.h.StepSeconds(1.9f); // 5.55 s of 5.75
    EXPECT_GT(s.camera->rankingPathPosition(), 1.9f);
    EXPECT_LT(s.camera->rankingPathPosition(), 2.0f);
    EXPECT_FALSE(s.camera->canScroll());
    EXPECT_EQ(panelShown, 0);
    // 5.85 s in, just past the end at 5.75. Position, scrolling and panel all have to change
    // together here.
    s.h.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(s.camera->rankingPathPosition(), 2.0f);
    EXPECT_TRUE(s.camera->canScroll());
    EXPECT_EQ(panelShown, 1); // as the flight arrives, not before
    // The path position is set at once, but the main camera takes it over only when a frame is
    // processed.
    s.h.Step();
    ExpectNear(s.rig.mainCamera->transform().position(), s.rig.rankingPath->EvaluatePosition(2.0f), 1e-3f);
}

TEST_F(CameraManagerTest, ScrollingStaysWithinZeroAndTwo) {
    FinishRankingIntro();
    // Fixes the frame time that scrolling is multiplied by, so that one pixel is worth 0.01 of the
    // path.
    s.h.Step(0.02f);
    // position - dy x 0.5 x 0.02: dragging up moves the camera back along the path.
    EventsManager::CastOnDrag(Drag(0, 50));
    EXPECT_NEAR(s.camera->rankingPathPosition(), 1.5f, 1e-5f);
    EventsManager::CastOnDrag(Drag(300, 0)); // horizontal drags do not scroll
    EXPECT_NEAR(s.camera->rankingPathPosition(), 1.5f, 1e-5f);
    // 1.5 - 10 would be far below the start, so it stops at 0.
    EventsManager::CastOnDrag(Drag(0, 1000));
    EXPECT_FLOAT_EQ(s.camera->rankingPathPosition(), 0.0f);
    // 20 px the other way give 0 + 0.2. The overshoot before was not stored, or this drag would
    // not move the camera at all.
    EventsManager::CastOnDrag(Drag(0, -20));
    EXPECT_NEAR(s.camera->rankingPathPosition(), 0.2f, 1e-5f);
    // 0.2 + 10 is held at 2, the far end.
    EventsManager::CastOnDrag(Drag(0, -1000));
    EXPECT_FLOAT_EQ(s.camera->rankingPathPosition(), 2.0f);
}

TEST_F(CameraManagerTest, TheWayBackReachesTheMenuViewAfterOneAndThreeQuarterSeconds) {
    FinishRankingIntro();
    // The menu sky, set when the ranking was entered from play.
    const auto menuSky = engine::RenderSettings::skybox;
    s.camera->SetRankingCinematicOut();
    EXPECT_FALSE(s.camera->canScroll());
    // Scrolling is locked as soon as the way back starts. If this drag counted, the position below
    // would no longer be 2.
    EventsManager::CastOnDrag(Drag(0, 100));
    // The way back also begins with a short pause, so 0.2 s in the camera has not left the end of
    // the path.
    s.h.StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(s.camera->rankingPathPosition(), 2.0f);
    EXPECT_EQ(s.camera->cameraState(), State::Ranking);
    // 1.7 s in, still just before the end; the next 0.1 s pass 1.75 and switch to Menu.
    s.h.StepSeconds(1.5f);
    EXPECT_EQ(s.camera->cameraState(), State::Ranking);
    s.h.StepSeconds(0.1f);
    EXPECT_EQ(s.camera->cameraState(), State::Menu);
    EXPECT_FLOAT_EQ(s.camera->rankingPathPosition(), 0.0f);
    EXPECT_EQ(engine::RenderSettings::skybox, menuSky); // Ranking to Menu keeps the sky
}

TEST_F(CameraManagerTest, ALeftOverFlightNeverMovesTheCameraOfTheNextGame) {
    s.StartLevel();
    int panelShown = 0;
    s.camera->showRankingPanel = [&] { ++panelShown; };
    // The intro cut short by a new level.
    s.camera->ChangeCamera(State::Ranking);
    s.h.StepSeconds(1.0f);
    // Setup has to cancel the running flight. One second of 5.75 has passed, so the 7 s below
    // reach well beyond the moment it would have finished.
    s.camera->Setup();
    s.h.StepSeconds(7.0f);
    EXPECT_EQ(s.camera->cameraState(), State::Aiming);
    EXPECT_FALSE(s.camera->canScroll());
    // A flight that lived on would have opened the ranking panel in the middle of the new level.
    EXPECT_EQ(panelShown, 0);

    // The way back cut short likewise: it must not switch the game to Menu when it would end.
    FinishRankingIntro();
    s.camera->SetRankingCinematicOut();
    s.h.StepSeconds(0.5f);
    // Cut at 0.5 s of 1.75. Left running, it would change to Menu after another 1.25 s, inside the
    // 3 s that follow.
    s.camera->Setup();
    s.h.StepSeconds(3.0f);
    EXPECT_EQ(s.camera->cameraState(), State::Aiming);
    // The sky shows a wrong change even if the state had been put right again: a visit to Menu
    // would have replaced the game sky.
    EXPECT_EQ(engine::RenderSettings::skybox, s.camera->skyboxGame);
}

TEST_F(CameraManagerTest, TheMenuStatePutsTheRankingCameraBackAtTheMenuView) {
    FinishRankingIntro();
    // Direct, without the flight back, so the path position has to jump to 0 and not just start
    // moving.
    s.camera->ChangeCamera(State::Menu);
    EXPECT_FLOAT_EQ(s.camera->rankingPathPosition(), 0.0f);
    EXPECT_FALSE(s.camera->canScroll());
    // Gives the main camera time to follow, so its real position is checked and not only the
    // stored path value.
    s.h.StepSeconds(3.0f);
    ExpectNear(s.rig.mainCamera->transform().position(), s.rig.rankingPath->EvaluatePosition(0.0f), 1e-3f);
}

// --- view directions ----------------------------------------------------------------------------

TEST_F(CameraManagerTest, CameraDirectionFlattensTheMainCameraAxes) {
    s.rig.brain->SetEnabled(false); // hold the camera where the test puts it
    // Pitched by 30 degrees, the view axis has a horizontal length of only 0.87, which would give
    // about 0.61 on x and z. The expected 0.71 shows that the direction is normalised again after
    // its height is removed, so a steep camera does not weaken the aim.
    s.rig.mainCamera->transform().SetRotation(engine::Quaternion::Euler(30, 45, 0));
    const auto [forward, right] = s.camera->CameraDirection();
    const float h = std::sqrt(0.5f);
    ExpectNear(forward, {h, 0, h});
    ExpectNear(right, {h, 0, -h});
}

} // namespace
} // namespace kwimbo_test
