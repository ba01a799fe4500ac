// The creature's look on the simulated clock: pupils on the aim, seeded blinks, moods (dizzy
// after a bumper, an "O" in the air, the grin at the goal, a mood set from outside), squash
// and stretch, and the blob shadows under creatures and moving walls.
#include "CharacterWorld.h"

#include "engine/render/BlobShadow.h"
#include "engine/render/Renderer.h"
#include "engine/anim/Animator.h"
#include "game/characters/Bumper.h"
#include "game/characters/KwimboBounce.h"
#include "game/characters/KwimboFace.h"
#include "game/characters/PrimitiveBody.h"
#include "game/characters/Wall.h"

#include <gtest/gtest.h>

#include <vector>

namespace kwimbo_test {
namespace {

using engine::Vector3;
using Pobbin::Game::Kwimbo::KwimboFace;
using Pobbin::Game::Kwimbo::KwimboMood;

/// A creature whose aim the test sets directly, as the player's drag would.
struct AimingCreature : KwimboController {
    // Sets the aiming flag together with a half-power input, so the face sees a drag in progress
    // without any pointer events being sent.
    void AimAlong(Vector3 direction) {
        _isAiming = true;
        input = KwimboControllerInput(0.5f, direction);
    }
};

// Looks through the children as well, because a creature may carry its face on a child mesh. It
// throws when there is none, so callers can use the reference unchecked.
KwimboFace& FaceOf(KwimboController& c) {
    KwimboFace* face = c.gameObject().GetComponentInChildren<KwimboFace>();
    if (!face) throw std::runtime_error("creature without a face");
    return *face;
}

struct FaceTest : ::testing::Test {
    CharacterWorld w;

    /// A 40 x 40 floor with its top at y = 0 and a creature resting at the origin.
    KwimboController& RestingCreature() {
        // A box one unit high centred at y = -0.5 has its top at 0, so heights in the tests read
        // directly as heights above the floor.
        MakeBox(w, "Floor", {0, -0.5f, 0}, {40, 1, 40});
        KwimboController& c = w.Spawn();
        w.Place(c, {0, 0.5f, 0});
        // A helper that returns a value cannot use ASSERT, so a creature that fails to settle is
        // reported here and the test carries on.
        EXPECT_TRUE(w.WaitForRest(c, 2.0f));
        return c;
    }
};

TEST_F(FaceTest, PupilsTurnTowardTheAim) {
    engine::World& world = w.h.world();
    engine::GameObject& root = world.CreateObject("Aimer", &w.scene->transform());
    // The creature stays inactive while it is put together, so shape and solid already have their
    // final values when it is switched on.
    root.SetActive(false);
    auto& creature = root.AddComponent<AimingCreature>();
    engine::GameObject& mesh = world.CreateObject("Mesh", &root.transform());
    auto& body = mesh.AddComponent<Pobbin::Game::PrimitiveBody>();
    body.shape = "Creature";
    body.solid = false;
    root.SetActive(true);
    KwimboFace& face = FaceOf(creature);

    // Holds one aim for a second so the face can settle, then returns each pupil's offset from its
    // own eye. Taking the offset cancels the movement of the eye itself, leaving only the gaze.
    auto pupilsWhenAiming = [&](float yaw) {
        creature.AimAlong(Heading(yaw));
        w.h.StepSeconds(1.0f);
        EXPECT_EQ(face.mood(), KwimboMood::Focused);
        return std::vector<Vector3>{face.PupilWorld(0) - face.EyeWorld(0), face.PupilWorld(1) - face.EyeWorld(1)};
    };
    // Against the same face turned the same way, turning the aim to one side moves both
    // pupils that way, also when the aim passes behind the creature.
    struct Turn {
        float from, to;
    };
    // The last turn, 150 to 210, crosses 180 degrees, where an angle kept within plus or minus 180
    // jumps to the other sign. Pupils driven by such a raw angle would swing the wrong way there.
    for (const Turn t : {Turn{0, 60}, Turn{-60, 0}, Turn{20, -40}, Turn{150, 210}}) {
        const auto before = pupilsWhenAiming(t.from);
        const auto after = pupilsWhenAiming(t.to);
        // The difference of the two headings points to the side the aim moved to, so a positive
        // dot product below means the pupil moved with it.
        const Vector3 across = (Heading(t.to) - Heading(t.from)).normalized();
        for (int eye = 0; eye < 2; ++eye)
            EXPECT_GT(Vector3::Dot(after[eye] - before[eye], across), 0.01f)
                << "eye " << eye << " turning from " << t.from << " to " << t.to;
    }
}

// Runs a lone creature in its own harness and returns the frame numbers at which its blink count
// changed. Nothing but the seed differs between calls, so two results can be compared directly.
std::vector<int> BlinkFrames(uint32_t seed) {
    engine::Harness h({.seed = seed});
    engine::GameObject& go = h.world().CreateObject("Creature");
    go.SetActive(false);
    auto& body = go.AddComponent<Pobbin::Game::PrimitiveBody>();
    body.shape = "Creature";
    body.solid = false;
    go.SetActive(true);
    // No face is added by hand: the test expects the "Creature" body to bring one once it is
    // active.
    KwimboFace* face = go.GetComponent<KwimboFace>();
    EXPECT_NE(face, nullptr);
    std::vector<int> frames;
    bool shut = false;
    // 60 * 30 is 1800 frames, thirty seconds at 60 frames a second.
    for (int frame = 0, seen = 0; frame < 60 * 30; ++frame) {
        h.Step();
        // Latches: a single frame with the eyes open less than 0.35 is enough for the whole run.
        shut = shut || face->pose().eyeOpen < 0.35f;
        if (face->blinks() != seen) {
            seen = face->blinks();
            frames.push_back(frame);
        }
    }
    EXPECT_TRUE(shut) << "a blink closes the eyes";
    return frames;
}

TEST(FaceBlink, BlinksEveryFewSecondsRepeatingWithTheSeed) {
    const std::vector<int> first = BlinkFrames(7);
    // With gaps of at most 315 frames, five blinks need no more than 1575 of the 1800 frames,
    // provided the first comes as promptly. Stopping here also keeps the gap loop from passing on
    // an empty list.
    ASSERT_GE(first.size(), 5u);
    for (size_t i = 1; i < first.size(); ++i) {
        const int gap = first[i] - first[i - 1];
        // Two seconds are 120 frames; the one frame less allows for rounding to whole frames.
        EXPECT_GE(gap, 60 * 2 - 1);
        EXPECT_LE(gap, 60 * 5 + 15); // the gap plus the blink itself
    }
    EXPECT_EQ(BlinkFrames(7), first);
    EXPECT_NE(BlinkFrames(8), first);
}

TEST_F(FaceTest, ABumperMakesTheFaceDizzyAndItRecovers) {
    KwimboController& c = RestingCreature();
    KwimboFace& face = FaceOf(c);
    EXPECT_EQ(face.mood(), KwimboMood::Calm);
    // The post is one unit deep around z = 4, so its near face stands at 3.5, in the path of the
    // throw below.
    engine::GameObject& post = MakeBox(w, "Post", {0, 0.5f, 4}, {2, 1, 1}, "Bumper");
    post.AddComponent<Pobbin::Game::Interactive::Bumper>();
    w.Throw(c, 0, 0.5f);
    ASSERT_TRUE(w.h.StepUntil([&] { return face.mood() == KwimboMood::Dizzy; }, 3.0f));
    EXPECT_EQ(face.pose().eyes, engine::FaceEyes::Spiral);
    const float spin = face.pose().spin;
    float wobble = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        w.h.Step();
        // Keeps the largest tilt to either side over half a second, since a single sample could
        // catch the swing as it passes through zero.
        wobble = std::max(wobble, std::fabs(c.animator->overlay().eulerAngles.z));
    }
    EXPECT_NE(face.pose().spin, spin) << "the spirals turn";
    EXPECT_GT(wobble, 3.0f) << "the body wobbles while dizzy";
    // Rest comes first, because another knock during the roll could make the creature dizzy again.
    // Counted from rest, a full dizzySeconds outlasts even a late hit.
    ASSERT_TRUE(w.WaitForRest(c, 15.0f));
    w.h.StepSeconds(face.dizzySeconds);
    EXPECT_EQ(face.mood(), KwimboMood::Calm);
    EXPECT_EQ(face.pose().eyes, engine::FaceEyes::Open);
    w.h.StepFrames(2);
    EXPECT_EQ(c.animator->overlay().eulerAngles.z, 0.0f) << "and stands still again";
}

TEST_F(FaceTest, AnOInTheAirAGrinAtTheGoalAndAMoodSetFromOutside) {
    KwimboController& c = RestingCreature();
    KwimboFace& face = FaceOf(c);
    // Equal upward and forward parts aim the throw 45 degrees up, so the creature leaves the
    // ground instead of just rolling.
    c.input = KwimboControllerInput(0.3f, Vector3(0, 1, 1));
    c.ThrowKwimbo();
    ASSERT_TRUE(w.h.StepUntil([&] { return face.mood() == KwimboMood::Airborne; }, 1.0f));
    EXPECT_EQ(face.pose().mouth, engine::FaceMouth::O);
    ASSERT_TRUE(w.WaitForRest(c, 15.0f));
    EXPECT_EQ(face.mood(), KwimboMood::Calm);

    // The mood is set for one second: it must still hold after 0.5 s and be gone after 0.5 + 0.6 =
    // 1.1 s.
    face.SetMood(KwimboMood::Happy, 1.0f);
    w.h.StepSeconds(0.5f);
    EXPECT_EQ(face.mood(), KwimboMood::Happy);
    EXPECT_EQ(face.pose().mouth, engine::FaceMouth::Grin);
    w.h.StepSeconds(0.6f);
    EXPECT_EQ(face.mood(), KwimboMood::Calm);

    // The earlier throw moved the creature, so the goal is set up relative to where it rests now.
    const Vector3 at = c.transform().position();
    MakeBox(w, "Goal", at + Vector3(0, 0.5f, 3), {4, 2, 1}, "Goal", "Static", true);
    w.Throw(c, 0, 0.3f);
    ASSERT_TRUE(w.h.StepUntil([&] { return !c.isActive(); }, 5.0f));
    w.h.StepFrames(2);
    EXPECT_EQ(face.mood(), KwimboMood::Happy);
    w.h.StepSeconds(3.0f);
    EXPECT_EQ(face.mood(), KwimboMood::Happy) << "the grin lasts until the next level";
    // Placing the creature again stands in for the start of the next level and must clear the
    // grin.
    w.Place(c, at);
    w.h.StepFrames(2);
    EXPECT_EQ(face.mood(), KwimboMood::Calm);
}

TEST_F(FaceTest, TheShadowFollowsTheFallAndGathersAsTheCreatureLands) {
    MakeBox(w, "Floor", {0, -0.5f, 0}, {40, 1, 40});
    MakeBox(w, "Step", {5, 0.5f, 0}, {2, 1, 2}); // top at y = 1
    KwimboController& c = w.Spawn();
    auto* shadow = c.gameObject().GetComponent<engine::BlobShadow>();
    ASSERT_NE(shadow, nullptr);

    struct Case {
        Vector3 from;
        float ground;
    };
    // The second drop starts above the step, which spans x from 4 to 6, so its shadow must lie at
    // y = 1 and not on the floor.
    for (const Case& k : {Case{{-2, 3.5f, 1}, 0.0f}, Case{{5, 4.0f, 0}, 1.0f}}) {
        w.Place(c, k.from);
        // These starting values let the first frame of each drop pass; from then on the radius may
        // only shrink and the strength only grow.
        float lastRadius = 1e9f, lastStrength = -1.0f;
        bool landed = false;
        for (int frame = 0; frame < 120 && !landed; ++frame) {
            w.h.Step();
            const Vector3 p = c.transform().position();
            const engine::BlobShadow::Footprint f = shadow->FootprintAt(p);
            EXPECT_NEAR(f.centre.x, p.x, 1e-4f);
            EXPECT_NEAR(f.centre.z, p.z, 1e-4f);
            EXPECT_NEAR(f.centre.y, k.ground, 0.05f) << "on the ground below, not on the creature itself";
            EXPECT_LE(f.radius, lastRadius + 1e-4f);
            EXPECT_GE(f.strength, lastStrength - 1e-4f);
            lastRadius = f.radius;
            lastStrength = f.strength;
            // A resting creature's centre is about 0.5 above the ground, so 0.55 accepts contact
            // with a little slack.
            landed = c.isGrounded() && p.y - k.ground < 0.55f;
        }
        EXPECT_TRUE(landed);
        EXPECT_NEAR(lastRadius, shadow->radius, 0.05f);
        EXPECT_GT(lastStrength, 0.9f);
    }
}

TEST_F(FaceTest, TheBodySquashesOnLandingStretchesAtLaunchAndSettles) {
    MakeBox(w, "Floor", {0, -0.5f, 0}, {40, 1, 40});
    KwimboController& c = w.Spawn();
    auto* bounce = c.gameObject().GetComponent<Pobbin::Game::Kwimbo::KwimboBounce>();
    ASSERT_NE(bounce, nullptr);
    engine::Transform& model = c.fullModel->transform();
    w.Place(c, {0, 3.5f, 0});
    float lowest = 1.0f;
    // The condition never comes true, so this steps through the full 1.5 seconds and serves to
    // sample the lowest scale on the way.
    w.h.StepUntil(
        [&] {
            lowest = std::min(lowest, model.localScale().y);
            return false;
        },
        1.5f);
    EXPECT_LT(lowest, 0.88f) << "a visible squash when it lands";
    ASSERT_TRUE(w.WaitForRest(c, 5.0f));
    w.h.StepSeconds(1.0f);
    EXPECT_NEAR(model.localScale().y, 1.0f, 0.05f) << "only the idle bob once settled";
    // The underside stays on the ground while squashed: the model sinks by what it loses.
    EXPECT_NEAR(c.animator->overlay().position.y, -0.5f * (1.0f - c.animator->overlay().scale.y), 1e-4f);

    w.Throw(c, 0, 0.4f);
    float stretch = 0.0f;
    // Stretch is negative squash, so the minimum over these 0.2 seconds is the strongest stretch.
    w.h.StepUntil(
        [&] {
            stretch = std::min(stretch, bounce->squash());
            return false;
        },
        0.2f);
    EXPECT_LT(stretch, -0.1f) << "a stretch at launch";
}

TEST_F(FaceTest, MovingWallsCarryAShadowTheirShapeOnTheGroundBelow) {
    w.LoadLevel("SweeperLane");
    w.h.StepFrames(2);
    std::vector<Pobbin::Game::Interactive::Wall*> walls;
    w.scene->GetComponentsInChildren(walls);
    // Without a wall the loop below would check nothing and still pass.
    ASSERT_FALSE(walls.empty());
    for (auto* wall : walls) {
        engine::GameObject& platform = *wall->platform;
        const auto* shadow = platform.GetComponent<engine::BlobShadow>();
        ASSERT_NE(shadow, nullptr) << platform.name;
        const Vector3 size = platform.GetComponent<Pobbin::Game::PrimitiveBody>()->size;
        const Vector3 p = platform.transform().position();
        // The wall's right axis is passed in so that the footprint turns with the wall.
        const auto f = shadow->FootprintAt(p, platform.transform().right());
        EXPECT_NEAR(f.centre.y, p.y - size.y * 0.5f, 0.06f) << "under the wall, not on top of it";
        EXPECT_GT(f.strength, 0.9f) << "standing on the ground";
        // Only the proportions are compared: a wall 4 by 1 needs a ratio of 4, whatever the
        // shadow's overall size.
        EXPECT_NEAR(f.halfLength.magnitude() / f.halfWidth.magnitude(), size.x / size.z, 1e-3f);
    }
}

} // namespace
} // namespace kwimbo_test
