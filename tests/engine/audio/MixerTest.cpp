// The mixer rendered offline: levels of a voice through its group and pan, mute of each group,
// stop and pause without clicks, voice lifetimes, and sixteen loud voices that never clip.
#include "engine/audio/Mixer.h"
#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using engine::AudioGroup;
using engine::Mixer;
using engine::PlayDesc;

// A flat signal makes each output sample equal to the product of the gains, so levels can be read
// from any single frame once the ramps have settled.
std::shared_ptr<const engine::SoundBuffer> Constant(float value, float seconds = 1.0f) {
    auto s = std::make_shared<engine::SoundBuffer>();
    s->samples.assign(static_cast<size_t>(seconds * engine::kAudioSampleRate), value);
    return s;
}

// The wave starts at zero, so a voice begins without a jump. With a whole number of cycles in the
// buffer, such as 440 in one second, it also loops without a step at the seam.
std::shared_ptr<const engine::SoundBuffer> Sine(float hz, float amplitude, float seconds = 1.0f) {
    auto s = std::make_shared<engine::SoundBuffer>();
    const int n = static_cast<int>(seconds * engine::kAudioSampleRate);
    for (int i = 0; i < n; ++i)
        s->samples.push_back(amplitude * std::sin(2.0f * 3.14159265f * hz * i / engine::kAudioSampleRate));
    return s;
}

/// Renders `seconds` of the mixer's output (interleaved stereo).
std::vector<float> Render(Mixer& m, float seconds) {
    // The frame count is truncated before it is doubled, so the buffer always holds whole left and
    // right pairs.
    std::vector<float> out(2 * static_cast<size_t>(seconds * m.sampleRate()));
    m.Render(out.data(), static_cast<int>(out.size() / 2));
    return out;
}

// Channel 0 is left, 1 is right, and a negative value takes both. The parity of the index picks
// the side because the samples are interleaved.
float Peak(const std::vector<float>& s, int channel = -1) {
    float p = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (channel < 0 || static_cast<int>(i % 2) == channel) p = std::max(p, std::fabs(s[i]));
    return p;
}

/// Largest change between neighbouring frames of one channel: a click shows as a jump.
float LargestStep(const std::vector<float>& s, int channel) {
    float step = 0;
    // Starts at the second frame so that `i - 2` stays inside the buffer. A jump between two
    // separate renders is not seen, so a fade must lie within one block.
    for (size_t i = 2 + static_cast<size_t>(channel); i < s.size(); i += 2)
        step = std::max(step, std::fabs(s[i] - s[i - 2]));
    return step;
}

TEST(Mixer, AVoicePlaysAtItsVolumeTimesItsGroupsTimesTheMaster) {
    struct Case {
        // `left` and `right` are 0.5 × volume × group × 0.8, with the side away from the pan
        // reduced. Pan 0.5 gives 0.4 on the right and 0.4 × (1 - 0.5) = 0.2 on the left. Volume 2
        // with group 0.5 gives 0.4, which shows that a voice's volume is not capped at 1.
        float volume, groupVolume, pan, left, right;
    };
    // The master volume is 0.8; a centred voice plays at full level on both sides.
    for (const Case c : {Case{1.0f, 1.0f, 0.0f, 0.4f, 0.4f}, Case{0.5f, 1.0f, 0.0f, 0.2f, 0.2f},
                         Case{1.0f, 0.25f, 0.0f, 0.1f, 0.1f}, Case{1.0f, 1.0f, -1.0f, 0.4f, 0.0f},
                         Case{1.0f, 1.0f, 0.5f, 0.2f, 0.4f}, Case{2.0f, 0.5f, 0.0f, 0.4f, 0.4f}}) {
        for (AudioGroup group : {AudioGroup::Effects, AudioGroup::Music}) {
            Mixer m;
            m.SetGroupVolume(group, c.groupVolume);
            PlayDesc d;
            d.sound = m.AddSound(Constant(0.5f));
            d.group = group;
            d.volume = c.volume;
            d.pan = c.pan;
            ASSERT_TRUE(m.Play(d).valid());
            (void)Render(m, 0.1f); // the group's ramp settles
            const auto out = Render(m, 0.05f);
            SCOPED_TRACE(testing::Message() << "volume " << c.volume << " group " << c.groupVolume << " pan "
                                            << c.pan << " music " << (group == AudioGroup::Music));
            EXPECT_NEAR(out[0], c.left, 1e-4);
            EXPECT_NEAR(out[1], c.right, 1e-4);
            // The last left sample must match the first, so the level is steady and no ramp is
            // still running.
            EXPECT_NEAR(out[out.size() - 2], c.left, 1e-4);
        }
    }
}

TEST(Mixer, EachGroupMutesOnItsOwnAndComesBackWithoutAClick) {
    // Effects on the left, music on the right, so each channel shows one group.
    struct Case {
        bool muteEffects, muteMusic;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
        Mixer m;
        PlayDesc effect;
        effect.sound = m.AddSound(Sine(440, 0.8f));
        effect.pan = -1;
        effect.loop = true;
        // Copied after `loop` is set, so the music loops too; sound, group and pan are then
        // replaced.
        PlayDesc music = effect;
        music.sound = m.AddSound(Sine(330, 0.8f));
        music.group = AudioGroup::Music;
        music.pan = 1;
        (void)m.Play(effect);
        (void)m.Play(music);
        (void)Render(m, 0.1f);
        m.SetGroupMuted(AudioGroup::Effects, c.muteEffects);
        m.SetGroupMuted(AudioGroup::Music, c.muteMusic);
        // The getter reports the new state at once, before any rendering has carried out the fade.
        EXPECT_EQ(m.groupMuted(AudioGroup::Effects), c.muteEffects);
        const auto fading = Render(m, 0.1f);
        // Measured only after the 0.1 s fade block, so the ramp's remaining sound cannot count as
        // a failed mute.
        const auto held = Render(m, 0.2f);
        SCOPED_TRACE(testing::Message() << "mute effects " << c.muteEffects << ", music " << c.muteMusic);
        // 0.64 is the sine's amplitude 0.8 times the master 0.8. The tolerance allows for crests
        // that fall between samples.
        EXPECT_NEAR(Peak(held, 0), c.muteEffects ? 0.0f : 0.64f, 0.01f);
        EXPECT_NEAR(Peak(held, 1), c.muteMusic ? 0.0f : 0.64f, 0.01f);
        // A 440 Hz sine at 0.64 moves at most 0.037 a frame; a cut to zero would jump by 0.64.
        EXPECT_LT(LargestStep(fading, 0), 0.05f);
        EXPECT_LT(LargestStep(fading, 1), 0.05f);

        m.SetGroupMuted(AudioGroup::Effects, false);
        m.SetGroupMuted(AudioGroup::Music, false);
        const auto back = Render(m, 0.2f);
        EXPECT_LT(LargestStep(back, 0), 0.05f);
        // Only the last 1000 frames are measured, when the ramp back is over and the full level
        // must have returned.
        EXPECT_NEAR(Peak(std::vector<float>(back.end() - 2000, back.end()), 0), 0.64f, 0.01f);
        EXPECT_NEAR(Peak(std::vector<float>(back.end() - 2000, back.end()), 1), 0.64f, 0.01f);
    }
}

TEST(Mixer, AGroupMutedBeforeItSoundsIsNeverHeard) {
    Mixer m;
    // The mute comes before the first render. A ramp down from full level here would let a short
    // burst of music through, which the exact zero below rules out.
    m.SetGroupMuted(AudioGroup::Music, true);
    PlayDesc music;
    music.sound = m.AddSound(Constant(0.5f));
    music.group = AudioGroup::Music;
    music.loop = true;
    (void)m.Play(music); // in the same block as the mute
    EXPECT_EQ(Peak(Render(m, 0.1f)), 0.0f);
    m.SetGroupMuted(AudioGroup::Music, false);
    const auto back = Render(m, 0.1f);
    // An abrupt return would step from 0 to 0.5 × 0.8 = 0.4, forty times the limit.
    EXPECT_LT(LargestStep(back, 0), 0.01f) << "once sounding, the group comes back on a ramp";
    EXPECT_NEAR(back[back.size() - 2], 0.4f, 1e-4);
}

TEST(Mixer, SixteenLoudVoicesAtOnceNeverClip) {
    Mixer m;
    std::vector<engine::SoundId> sounds;
    // Each tone is a semitone above the last, from 200 Hz up, so the crests drift in and out of
    // line. Unlimited, the sum could approach 16 × 0.8 = 12.8.
    for (int v = 0; v < 16; ++v)
        sounds.push_back(m.AddSound(Sine(200.0f * std::pow(2.0f, v / 12.0f), 1.0f, 0.5f)));
    for (int v = 0; v < 16; ++v) {
        PlayDesc d;
        d.sound = sounds[static_cast<size_t>(v)];
        d.volume = 1.0f;
        ASSERT_TRUE(m.Play(d).valid());
    }
    // Longer than the 0.5 s sounds, so this one block covers both the loud part and the end of
    // every voice.
    const auto out = Render(m, 0.6f);
    EXPECT_EQ(m.ActiveVoices(), 0) << "every voice ended";
    EXPECT_LE(Peak(out), 0.98f + 1e-6f) << "the limiter holds the ceiling";
    EXPECT_GT(Peak(out), 0.9f) << "and still plays loud";
    // Clipping shows as runs of samples stuck at the ceiling.
    int stuck = 0, longest = 0;
    // The left channel is enough, since centred voices give both sides the same signal. The
    // threshold sits just under the 0.98 ceiling, and a single lower sample restarts the run.
    for (size_t i = 0; i < out.size(); i += 2) {
        stuck = std::fabs(out[i]) > 0.979f ? stuck + 1 : 0;
        longest = std::max(longest, stuck);
    }
    EXPECT_LE(longest, 6) << "a crest lasts a few samples; a clipped one lasts tens";
}

TEST(Mixer, AVoiceLivesFromPlayUntilItEndsOrIsStoppedAndStopsWithoutAClick) {
    Mixer m;
    // The sound lasts 0.2 s, so the voice is alive after 0.1 s and over after 0.25 s. It holds 88
    // whole cycles, so looping adds no step that could be taken for a click.
    const engine::SoundId tone = m.AddSound(Sine(440, 0.8f, 0.2f));
    PlayDesc d;
    d.sound = tone;
    const engine::VoiceId once = m.Play(d);
    EXPECT_TRUE(m.IsPlaying(once)) << "queued counts as playing";
    (void)Render(m, 0.1f);
    EXPECT_TRUE(m.IsPlaying(once));
    (void)Render(m, 0.15f);
    EXPECT_FALSE(m.IsPlaying(once)) << "a one-shot voice ends with its sound";

    d.loop = true;
    const engine::VoiceId looped = m.Play(d);
    (void)Render(m, 0.5f);
    EXPECT_TRUE(m.IsPlaying(looped));
    m.Stop(looped);
    const auto fade = Render(m, 0.05f);
    EXPECT_FALSE(m.IsPlaying(looped));
    EXPECT_LT(LargestStep(fade, 0), 0.05f);
    // Exactly zero, not merely quiet: the fade has to finish within the block for the voice to be
    // released.
    EXPECT_EQ(fade[fade.size() - 2], 0.0f);

    EXPECT_FALSE(m.Play(PlayDesc{}).valid()) << "no such sound";
    m.Stop(looped); // an ended voice: a no-op
    EXPECT_FALSE(m.IsPlaying(engine::VoiceId{}));
}

TEST(Mixer, WhenAllVoicesAreBusyTheOldestEffectGivesWayAndMusicPlaysOn) {
    Mixer m;
    PlayDesc d;
    d.sound = m.AddSound(Constant(0.01f));
    d.loop = true;
    PlayDesc music = d;
    music.group = AudioGroup::Music;
    // The song is started first, so it is the oldest voice of all. Choosing a victim by age alone
    // would cut it off.
    const engine::VoiceId song = m.Play(music);
    std::vector<engine::VoiceId> effects;
    // With the song this asks for one voice more than the mixer has, so exactly one effect has to
    // give way.
    for (int i = 0; i < Mixer::kMaxVoices; ++i)
        effects.push_back(m.Play(d));
    (void)Render(m, 0.01f);
    EXPECT_TRUE(m.IsPlaying(song));
    EXPECT_FALSE(m.IsPlaying(effects.front()));
    EXPECT_TRUE(m.IsPlaying(effects.back()));
    EXPECT_EQ(m.stolenVoices(), 1u);
    EXPECT_EQ(m.ActiveVoices(), Mixer::kMaxVoices);
}

TEST(Mixer, PauseFadesOutAndHoldsEveryVoiceWhereItWas) {
    Mixer m;
    // A slow rise: where the voice resumes shows whether it was held.
    auto rise = std::make_shared<engine::SoundBuffer>();
    // Each sample's value is its own time in seconds, so an output level divided by the 0.8 master
    // gives the playback position.
    for (int i = 0; i < engine::kAudioSampleRate; ++i)
        rise->samples.push_back(static_cast<float>(i) / engine::kAudioSampleRate);
    PlayDesc d;
    d.sound = m.AddSound(rise);
    (void)m.Play(d);
    (void)Render(m, 0.25f);
    m.SetPaused(true);
    const auto fading = Render(m, 0.05f);
    EXPECT_LT(LargestStep(fading, 0), 0.01f);
    // Two seconds exceed the 0.75 s left in the sound. A voice that kept advancing silently would
    // have ended, and the resumed block would be silent.
    EXPECT_EQ(Peak(Render(m, 2.0f)), 0.0f) << "silent while paused, however long";
    m.SetPaused(false);
    const auto resumed = Render(m, 0.1f);
    // Paused at about 0.265 s into the rise (0.8 master): it resumes there, not 2 s later.
    EXPECT_NEAR(resumed.back(), 0.8f * 0.365f, 0.02f);
}

// A 0.2 s sound lasts 0.2 / pitch: 0.4 s at pitch 0.5 and 0.1 s at pitch 2. The renders stop just
// before and just after that moment, at 0.38 s and 0.42 s for pitch 0.5.
TEST(Mixer, PitchChangesTheSpeedOfPlayback) {
    for (float pitch : {0.5f, 1.0f, 2.0f}) {
        Mixer m;
        PlayDesc d;
        d.sound = m.AddSound(Constant(0.5f, 0.2f));
        d.pitch = pitch;
        const engine::VoiceId v = m.Play(d);
        (void)Render(m, 0.19f / pitch);
        EXPECT_TRUE(m.IsPlaying(v)) << pitch;
        (void)Render(m, 0.02f / pitch);
        EXPECT_FALSE(m.IsPlaying(v)) << pitch;
    }
}

TEST(Mixer, CommandsFromTheFrameThreadMeetTheAudioThreadSafely) {
    Mixer m;
    // The sound is very short so that voices end and are reused constantly while commands arrive.
    const engine::SoundId s = m.AddSound(Constant(0.1f, 0.01f));
    std::atomic<bool> done{false};
    // Atomic because the audio thread writes these while the loop below reads `blocks` to decide
    // when to stop.
    std::atomic<int> blocks{0}, bad{0};
    std::thread audio([&] {
        std::vector<float> block(2 * 256);
        while (!done.load()) {
            m.Render(block.data(), 256);
            // The negated comparison also counts NaN, which would pass a plain test for greater
            // than 0.98.
            for (float x : block)
                if (!(std::fabs(x) <= 0.98f)) ++bad;
            ++blocks;
        }
    });
    int played = 0;
    // Both sides run together for a while: the producer goes on until the audio thread has
    // rendered many blocks.
    for (int i = 0; i < 20000 || blocks.load() < 200; ++i) {
        // Gives the audio thread a chance to run even where both threads share one core.
        if (i % 64 == 0) std::this_thread::yield();
        PlayDesc d;
        d.sound = s;
        // Volumes run from 0 to 6, so one voice reaches up to 6 × 0.1 × 0.8 = 0.48 and a few
        // overlapping ones push the sum over the ceiling.
        d.volume = static_cast<float>(i % 7);
        const engine::VoiceId v = m.Play(d);
        if (v.valid()) ++played;
        if (i % 3 == 0) m.Stop(v);
        // Alternates the state: muted at 0, unmuted at 100, muted again at 200.
        if (i % 100 == 0) m.SetGroupMuted(AudioGroup::Effects, i % 200 == 0);
    }
    done = true;
    // The thread must be finished before this one calls Render below, or two threads would render
    // the same mixer at once.
    audio.join();
    EXPECT_GT(played, 0);
    EXPECT_GT(blocks.load(), 0);
    EXPECT_EQ(bad.load(), 0) << "samples out of range or not a number";
    std::vector<float> tail(2 * 4800);
    // Takes in the commands still queued and runs far past the 0.01 s sounds, so no voice may
    // remain.
    m.Render(tail.data(), 4800);
    EXPECT_EQ(m.ActiveVoices(), 0) << "every short sound has ended";
}

} // namespace
