// The game's sound as it ships: booted in the harness, its output recorded through the null
// device. It follows the stored settings and their changes at once, is heard where a launch
// happens and nowhere with both settings off, pauses with the application, and its loudest
// moments do not clip.
#include "tests/game/opponents/RaceScene.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Wav.h"
#include "game/audio/SoundManager.h"
#include "game/core/EventsManager.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsX.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

namespace {

using namespace Pobbin::Game;
using engine::AudioGroup;

// Every boot gets a fresh engine::Harness; the tests then drive the game through SoundManager's
// calls, the event hub or the director, and judge either the mixer's state or recorded samples. A
// recording runs in a fixed order: RecordTo, steps of the harness, FinishRecording, ReadWav.
// FramesSoFar, read between steps, marks where an event falls, and Rms measures the stretch before
// or after that mark. The marks fit the file only when RecordTo comes before the first rendered
// frame, so the tests that use them start recording before booting.
engine::AudioSystem& Audio(engine::Harness& h) {
    return *h.world().GetSystem<engine::AudioSystem>();
}

// The cast is unchecked, so this is valid only while the harness runs on a NullAudioDevice. The
// count is in frames, not samples.
long long FramesSoFar(engine::Harness& h) {
    return static_cast<engine::NullAudioDevice&>(Audio(h).device()).framesRendered();
}

/// Root mean square of frames [from, to) of a stereo recording.
double Rms(const engine::WavData& wav, long long from, long long to) {
    // A window that runs past the recording is cut to fit, and a reversed one becomes empty, so
    // nothing outside the samples is read. With 1000 frames, [900, 1200) becomes [900, 1000).
    from = std::clamp<long long>(from, 0, static_cast<long long>(wav.frames()));
    to = std::clamp<long long>(to, from, static_cast<long long>(wav.frames()));
    double sum = 0;
    // Left and right samples alternate, so frame f sits at 2f and 2f + 1. Frames [10, 12) read
    // samples 20 to 23, and the sum is divided by 4.
    for (long long i = 2 * from; i < 2 * to; ++i)
        sum += static_cast<double>(wav.samples[static_cast<size_t>(i)]) * wav.samples[static_cast<size_t>(i)];
    // An empty window yields 0.0 rather than a division by zero.
    return to > from ? std::sqrt(sum / static_cast<double>(2 * (to - from))) : 0.0;
}

// Largest absolute sample over both channels, or 0 for a recording without samples.
float Peak(const engine::WavData& wav) {
    float p = 0;
    for (float s : wav.samples)
        p = std::max(p, std::fabs(s));
    return p;
}

/// Boots the game with the settings stored as given (the store is read at boot).
GameDirector& BootWith(engine::Harness& h, bool sound, bool music) {
    PlayerPrefsX::SetBool("SOUND_ACTIVE", sound);
    PlayerPrefsX::SetBool("MUSIC_ACTIVE", music);
    return race_test::Boot(h);
}

// Subscribed to the throw event by address: h must be set before the first throw, and the log must
// outlive its subscription.
struct ThrowLog {
    engine::Harness* h = nullptr;
    std::vector<long long> frames; ///< where in the recording each throw's frame begins
    // The character id is ignored, so a throw by any creature counts.
    void OnThrow(int) { frames.push_back(FramesSoFar(*h)); }
};

// The throws and countdownStart are frame positions in wav; double them to index its samples.
struct Race {
    engine::WavData wav;
    std::vector<long long> throws;
    long long countdownStart = 0;
};

/// Records a seeded game at level 1 until three creatures have been thrown.
Race RecordRace(uint32_t seed, bool sound, bool music) {
    engine::HarnessOptions options;
    options.seed = seed;
    engine::Harness h(options);
    const std::string path = h.dataDir() + "/race.wav";
    // Starting before the boot makes frame 0 of the file the device's frame 0 and captures the
    // menu too.
    EXPECT_TRUE(Audio(h).RecordTo(path));
    GameDirector& director = BootWith(h, sound, music);
    ThrowLog log{&h, {}};
    EventsManager::OnPlayerThrow.Subscribe(&log, &ThrowLog::OnThrow);
    Race race;
    // Taken just before the game starts, so [0, countdownStart) is the time in the menu.
    race.countdownStart = FramesSoFar(h);
    director.StartGameAtLevel(1);
    // The ASSERT macros need a void function, so a timeout here only records a failure and the
    // race returns with fewer throws. Callers check the count before relying on it.
    EXPECT_TRUE(h.StepUntil([&] { return log.frames.size() >= 3; }, 30.0f));
    // Leaves room for the quarter second measured after the last awaited throw. Throws during this
    // second are logged as well, so there can be more than three.
    h.StepSeconds(1.0f);
    // The hub's event is static while the log is a local, so the subscription must end before
    // returning.
    EventsManager::OnPlayerThrow.Unsubscribe(&log, &ThrowLog::OnThrow);
    EXPECT_TRUE(Audio(h).FinishRecording());
    race.wav = engine::ReadWav(path);
    EXPECT_TRUE(race.wav.error.empty()) << race.wav.error;
    race.throws = log.frames;
    return race;
}

TEST(GameSound, FollowsTheStoredSettingsAtStartAndTheirChangesAtOnce) {
    struct Case {
        bool sound, music;
    };
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "sound " << c.sound << " music " << c.music);
        engine::Harness h;
        BootWith(h, c.sound, c.music);
        ASSERT_NE(SoundManager::instance, nullptr);
        engine::Mixer& mixer = Audio(h).mixer();
        EXPECT_EQ(mixer.groupMuted(AudioGroup::Effects), !c.sound);
        EXPECT_EQ(mixer.groupMuted(AudioGroup::Music), !c.music);
        EXPECT_TRUE(mixer.IsPlaying(SoundManager::instance->musicVoice())) << "music runs, muted or not";

        // The settings panel flips the flags and raises the hub's change: no frame passes.
        GameManager::instance->isSoundOn = !c.sound;
        GameManager::instance->isMusicOn = !c.music;
        EventsManager::CastChangeSound();
        EXPECT_EQ(mixer.groupMuted(AudioGroup::Effects), c.sound);
        EXPECT_EQ(mixer.groupMuted(AudioGroup::Music), c.music);
        // The second argument is the old value, so a lookup that fell back to it would fail the
        // check.
        EXPECT_EQ(PlayerPrefsX::GetBool("SOUND_ACTIVE", c.sound), !c.sound) << "and the change is stored";
    }
}

TEST(GameSound, ASeededRaceIsHeardWhereALaunchHappensAndSilentWithBothSettingsOff) {
    for (uint32_t seed : {7u, 12345u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // Sound on, music off: what is heard comes from the game's moments.
        const Race effects = RecordRace(seed, true, false);
        ASSERT_GE(effects.throws.size(), 3u);
        // Comparing with exactly 0.0 demands that every sample in the stretch is zero.
        EXPECT_EQ(Rms(effects.wav, 0, effects.countdownStart), 0.0) << "nothing sounds in the menu";
        for (long long at : effects.throws)
            EXPECT_GT(Rms(effects.wav, at, at + engine::kAudioSampleRate / 4), 0.005) << "at frame " << at;

        const Race silent = RecordRace(seed, false, false);
        ASSERT_GE(silent.throws.size(), 3u);
        // With the same seed the throws must start on identical frames, so a setting that shifted
        // the race by even one frame would show.
        EXPECT_EQ(silent.throws, effects.throws) << "sound changes nothing of the race";
        // Peak is also 0 for an empty recording, so this first proves that the file reaches past
        // the last throw.
        EXPECT_GT(silent.wav.frames(), static_cast<size_t>(silent.throws.back()));
        EXPECT_EQ(Peak(silent.wav), 0.0f);

        const Race music = RecordRace(seed, false, true);
        EXPECT_GT(Rms(music.wav, 0, music.countdownStart), 0.005) << "the music plays in the menu";
    }
}

TEST(GameSound, TheApplicationsPauseSilencesTheSoundAndResumeBringsItBack) {
    engine::Harness h;
    const std::string path = h.dataDir() + "/pause.wav";
    ASSERT_TRUE(Audio(h).RecordTo(path));
    BootWith(h, true, true);
    h.StepSeconds(1.0f);
    h.world().NotifyPause(true);
    const long long paused = FramesSoFar(h);
    h.StepSeconds(1.0f);
    EXPECT_TRUE(Audio(h).mixer().IsPlaying(SoundManager::instance->musicVoice())) << "held, not stopped";
    h.world().NotifyPause(false);
    const long long resumed = FramesSoFar(h);
    h.StepSeconds(1.0f);
    ASSERT_TRUE(Audio(h).FinishRecording());
    const engine::WavData wav = engine::ReadWav(path);
    // 50 ms, left out after each switch so that a short fade does not count. The windows are the
    // last 200 ms before the pause, the pause from 50 ms on, and 50 to 400 ms after resuming.
    const long long fade = engine::kAudioSampleRate / 20;
    EXPECT_GT(Rms(wav, paused - 4 * fade, paused), 0.005);
    EXPECT_EQ(Rms(wav, paused + fade, resumed), 0.0);
    EXPECT_GT(Rms(wav, resumed + fade, resumed + 8 * fade), 0.005);
}

TEST(GameSound, EveryCueAtOnceSixteenTimesOverStaysUnderFullScale) {
    engine::Harness h;
    const std::string path = h.dataDir() + "/loud.wav";
    ASSERT_TRUE(Audio(h).RecordTo(path));
    BootWith(h, true, true);
    for (int i = 0; i < 16; ++i)
        SoundManager::Play(static_cast<SoundCue>(i % kSoundCueCount), 1.0f);
    h.StepSeconds(3.0f);
    ASSERT_TRUE(Audio(h).FinishRecording());
    const engine::WavData wav = engine::ReadWav(path);
    // The added term is one step of a 16-bit sample, about 0.00003, to allow for rounding in the
    // file.
    EXPECT_LE(Peak(wav), 0.98f + 1.0f / 32767);
    // A quiet mix would pass the ceiling without testing it.
    EXPECT_GT(Peak(wav), 0.5f);
    EXPECT_EQ(Audio(h).mixer().stolenVoices(), 0u);
}

TEST(GameSound, TheMusicDipsUnderThePlayersJingleAndComesBack) {
    // Who ducks: the player's arrival with effects heard; no one else, and not when muted.
    for (auto [id, sound, ducks] : {std::tuple{0, true, true}, {2, true, false}, {0, false, false}}) {
        engine::Harness h;
        BootWith(h, sound, true);
        // Raised straight on the hub without a race, and the dip is checked before any frame
        // passes.
        EventsManager::CastPlayerReachGoal(id);
        EXPECT_EQ(SoundManager::instance->musicDucked(), ducks) << "id " << id << " sound " << sound;
        h.StepSeconds(3.0f);
        EXPECT_FALSE(SoundManager::instance->musicDucked());
    }
    // How far: the same boot twice, with and without a dip and no cue played, so only the
    // music's level differs.
    std::vector<engine::WavData> takes;
    // Overwritten by each pass. Both passes take the same steps up to here, so one value serves
    // both takes.
    long long arrival = 0;
    for (bool dips : {false, true}) {
        engine::Harness h;
        const std::string path = h.dataDir() + "/duck.wav";
        ASSERT_TRUE(Audio(h).RecordTo(path));
        BootWith(h, true, true);
        h.StepSeconds(1.0f);
        arrival = FramesSoFar(h);
        if (dips) SoundManager::instance->DuckMusic(1.8f);
        h.StepSeconds(4.0f);
        ASSERT_TRUE(Audio(h).FinishRecording());
        takes.push_back(engine::ReadWav(path));
    }
    const long long second = engine::kAudioSampleRate;
    // From 0.25 s to 1 s after the dip begins: past its onset and well inside its 1.8 s.
    const double plainUnder = Rms(takes[0], arrival + second / 4, arrival + second);
    const double duckedUnder = Rms(takes[1], arrival + second / 4, arrival + second);
    EXPECT_GT(plainUnder, 0.005);
    // Dividing by the same stretch of the plain take cancels the music's own changes in level,
    // leaving the dip's gain: 0.30 to 0.40 passes.
    EXPECT_NEAR(duckedUnder / plainUnder, 0.35, 0.05);
    // From 3 s to 4 s the 1.8 s dip is over, and the window ends where the 5 s take does.
    const double plainAfter = Rms(takes[0], arrival + 3 * second, arrival + 4 * second);
    EXPECT_NEAR(Rms(takes[1], arrival + 3 * second, arrival + 4 * second) / plainAfter, 1.0, 0.01);
}

/// The RMS level of one cue played alone by `play` in a freshly booted game, music off.
double LevelOf(const std::function<void()>& play) {
    engine::Harness h;
    BootWith(h, true, false);
    const std::string path = h.dataDir() + "/cue.wav";
    // Recording starts after the boot, so the file begins with the cue.
    EXPECT_TRUE(Audio(h).RecordTo(path));
    play();
    // A fixed length keeps levels comparable, since the RMS averages the silence after a short cue
    // as well.
    h.StepSeconds(0.8f);
    EXPECT_TRUE(Audio(h).FinishRecording());
    const engine::WavData wav = engine::ReadWav(path);
    return Rms(wav, 0, static_cast<long long>(wav.frames()));
}

TEST(GameSound, ALaunchIsLouderTheHarderTheThrowAndABounceTheHarderTheKnock) {
    const engine::Vector3 here(0, 0, 0);
    const double flick = LevelOf([&] { SoundManager::CreatureLaunched(0, 0.1f, here); });
    const double full = LevelOf([&] { SoundManager::CreatureLaunched(0, 1.0f, here); });
    const double opponent = LevelOf([&] { SoundManager::CreatureLaunched(1, 1.0f, here); });
    EXPECT_GT(flick, 0.002);
    EXPECT_GT(full, 1.8 * flick);
    EXPECT_LT(opponent, 0.7 * full) << "an opponent's throw sounds further off";

    const float quiet = SoundManager::kQuietImpactSpeed;
    EXPECT_EQ(LevelOf([&] { SoundManager::CreatureBounced(0, here, 0.9f * quiet); }), 0.0) << "a roll is silent";
    const double soft = LevelOf([&] { SoundManager::CreatureBounced(0, here, quiet + 1.0f); });
    const double hard = LevelOf([&] { SoundManager::CreatureBounced(0, here, quiet + 7.0f); });
    EXPECT_GT(soft, 0.0);
    EXPECT_GT(hard, 3.0 * soft);
    // A throw renews the creature's ground contact: the knock right after it is not a bounce.
    EXPECT_EQ(LevelOf([&] {
                  SoundManager::CreatureLaunched(0, 1.0f, here);
                  SoundManager::CreatureBounced(0, here, quiet + 7.0f);
              }),
              full);
}

TEST(GameSound, EachTapTypeHasItsOwnAudibleSound) {
    std::vector<std::vector<float>> taps;
    for (SoundTapType type : {SoundTapType::UIForward, SoundTapType::UIBack}) {
        engine::Harness h;
        BootWith(h, true, false);
        const std::string path = h.dataDir() + "/tap.wav";
        ASSERT_TRUE(Audio(h).RecordTo(path));
        SoundManager::PlayTap(type);
        h.StepSeconds(0.3f);
        ASSERT_TRUE(Audio(h).FinishRecording());
        const engine::WavData wav = engine::ReadWav(path);
        EXPECT_GT(Rms(wav, 0, static_cast<long long>(wav.frames())), 0.01);
        taps.push_back(wav.samples);
    }
    // Both recordings begin at the tap and run for the same 0.3 s, so the difference lies in the
    // sound itself, not in timing.
    EXPECT_NE(taps[0], taps[1]);
}

} // namespace
