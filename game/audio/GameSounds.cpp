/*
 * Synthesises the game's sound effects and its looping music from code, with no audio files. Each
 * recipe layers tones and filtered noise in its own SoundBuilder, sets a peak level and returns a
 * read-only shared buffer. Synthesise runs the recipes and files the results by cue, Get keeps
 * that one library for the life of the process, and SynthesiseAhead calls Get on another thread so
 * that the work can be done before the first sound is needed. Recipes share only constants and
 * helpers, so their order does not matter.
 */
#include "game/audio/GameSounds.h"

#include "engine/audio/Synth.h"

#include <future>
#include <initializer_list>
#include <mutex>
#include <system_error>
#include <utility>

namespace Pobbin::Game {

namespace {

using engine::synth::Envelope;
using engine::synth::Noise;
using engine::synth::NoiseFilter;
using engine::synth::NoteHz;
using engine::synth::Partial;
using engine::synth::SoundBuilder;
using engine::synth::Tone;

// MIDI note numbers: every pitched sound sits on the C major scale, so sounds that overlap
// (a bounce under the music, the jingle over a splash) stay in key.
constexpr float C3 = 48, G3 = 55, C4 = 60, D4 = 62, E4 = 64, F4 = 65, G4 = 67, A4 = 69, B4 = 71;
// Twelve steps make an octave, so notes without a constant are written as offsets: B4 + 12 is 83,
// and A4 - 24 is 45.
constexpr float C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79, A5 = 81, C6 = 84, D6 = 86, E6 = 88, G6 = 91;

// With the default sustain of zero the note fades even while held, and the release only shapes
// what is left when the hold ends. In GoalChime the hold of 0.1 s ends inside the 0.3 s decay, so
// the release takes over midway.
Envelope Pluck(float decay, float release = 0.1f, float sustain = 0.0f) {
    return Envelope{0.003f, decay, sustain, release};
}

/// Wooden bar: the fundamental and a quickly fading fourth harmonic.
constexpr std::array<Partial, 4> kMarimba{{{1.0f, 1.0f, 0.0f}, {3.99f, 0.22f, 14.0f}, {2.0f, 0.08f, 6.0f}, {}}};
/// Small bell: inharmonic overtones that die first.
constexpr std::array<Partial, 4> kBell{{{1.0f, 1.0f, 0.0f}, {2.76f, 0.35f, 9.0f}, {5.4f, 0.12f, 18.0f}, {}}};
/// Soft brass: the first four harmonics, falling off.
constexpr std::array<Partial, 4> kBrass{{{1.0f, 1.0f, 0.0f}, {2.0f, 0.45f, 0.0f}, {3.0f, 0.22f, 0.0f}, {4.0f, 0.1f, 0.0f}}};
/// Mellow pad: odd harmonics only, like a rounded triangle.
constexpr std::array<Partial, 4> kPad{{{1.0f, 1.0f, 0.0f}, {3.0f, 0.1f, 0.0f}, {2.0f, 0.12f, 0.0f}, {}}};

// Takes pitch as a MIDI number and converts it, whereas hzEnd is in hertz, so callers that add a
// glide must pass their target through NoteHz. Glide and vibrato keep Tone's defaults unless the
// caller sets them on the returned value.
Tone Note(float start, float midi, float held, float amplitude, const std::array<Partial, 4>& timbre,
          Envelope envelope) {
    Tone t;
    t.start = start;
    t.hz = NoteHz(midi);
    t.held = held;
    t.amplitude = amplitude;
    t.partials = timbre;
    t.envelope = envelope;
    return t;
}

// A whoosh: the noise band sweeps up from 320 to 2600 Hz while a quiet tone climbs an octave under
// it. The noise is over at 0.28 + 0.32 = 0.6 s, inside the builder's 0.7 s; lengthening a hold or
// release means checking that sum.
std::shared_ptr<const engine::SoundBuffer> Launch() {
    SoundBuilder b(0.7f, false, 11);
    b.Add(Noise{.held = 0.28f, .amplitude = 1.0f, .envelope = {0.12f, 0.25f, 0.55f, 0.32f},
                .filter = NoiseFilter::BandPass, .hz = 320.0f, .hzEnd = 2600.0f, .resonance = 1.4f});
    b.Add(Tone{.held = 0.2f, .hz = NoteHz(G3), .hzEnd = NoteHz(G4), .amplitude = 0.12f,
               .envelope = {0.08f, 0.2f, 0.5f, 0.25f}});
    return b.Normalize(0.85f).Build();
}

// The thud drops an octave, G3 to G2. Its 0.12 s glide outlasts the 0.09 s hold, so the pitch is
// still falling as the note releases; the short low-passed noise adds the knock of contact.
std::shared_ptr<const engine::SoundBuffer> Bounce() {
    SoundBuilder b(0.3f, false, 12);
    Tone thud = Note(0, G3, 0.09f, 1.0f, {{{1, 1, 0}, {2, 0.25f, 25}, {}, {}}}, Pluck(0.09f, 0.12f));
    thud.hzEnd = NoteHz(G3 - 12);
    thud.glideSeconds = 0.12f;
    b.Add(thud);
    b.Add(Noise{.held = 0.015f, .amplitude = 0.5f, .envelope = {0.002f, 0.02f, 0.3f, 0.04f},
                .filter = NoiseFilter::LowPass, .hz = 900.0f});
    return b.Normalize(0.75f).Build();
}

std::shared_ptr<const engine::SoundBuffer> Boing() {
    SoundBuilder b(0.8f, false, 13);
    // The spring effect comes from a rise of 19 semitones in 0.2 s, with a wide 14 Hz wobble on
    // top that fades as the note rings.
    Tone spring = Note(0, C3, 0.4f, 1.0f, {{{1, 1, 0}, {2, 0.3f, 5}, {3, 0.1f, 9}, {}}}, {0.004f, 0.45f, 0.25f, 0.3f});
    spring.hzEnd = NoteHz(G4);
    spring.glideSeconds = 0.2f;
    spring.vibratoHz = 14.0f;
    spring.vibratoSemitones = 1.8f;
    spring.vibratoFade = 4.0f;
    b.Add(spring);
    return b.Normalize(0.8f).Build();
}

// Three layers: a tone falling an octave in 0.06 s, a bell entering 0.01 s later, and a very short
// high-passed click for the attack.
std::shared_ptr<const engine::SoundBuffer> BumperPop() {
    SoundBuilder b(0.4f, false, 14);
    Tone pop = Note(0, A5, 0.08f, 1.0f, {{{1, 1, 0}, {1.5f, 0.3f, 30}, {}, {}}}, Pluck(0.07f, 0.1f));
    pop.hzEnd = NoteHz(A4);
    pop.glideSeconds = 0.06f;
    b.Add(pop);
    b.Add(Note(0.01f, E6, 0.15f, 0.35f, kBell, Pluck(0.15f, 0.15f)));
    b.Add(Noise{.held = 0.008f, .amplitude = 0.35f, .envelope = {0.001f, 0.01f, 0.5f, 0.03f},
                .filter = NoiseFilter::HighPass, .hz = 3000.0f});
    return b.Normalize(0.8f).Build();
}

// The main noise closes its low-pass from 4200 to 450 Hz, so the splash starts bright and ends
// dull; the second, shorter band adds body to the impact.
std::shared_ptr<const engine::SoundBuffer> Splash() {
    SoundBuilder b(1.0f, false, 15);
    b.Add(Noise{.held = 0.3f, .amplitude = 1.0f, .envelope = {0.008f, 0.3f, 0.25f, 0.5f},
                .filter = NoiseFilter::LowPass, .hz = 4200.0f, .hzEnd = 450.0f, .resonance = 0.7f});
    b.Add(Noise{.held = 0.12f, .amplitude = 0.5f, .envelope = {0.004f, 0.1f, 0.3f, 0.2f},
                .filter = NoiseFilter::BandPass, .hz = 2200.0f, .hzEnd = 1000.0f, .resonance = 0.7f});
    // Droplets: short rising blips after the impact.
    for (auto [at, note] : {std::pair{0.09f, G5}, {0.16f, C6}, {0.24f, E5}, {0.31f, A5}, {0.42f, D6}}) {
        Tone drop = Note(at, note, 0.03f, 0.25f, {{{1, 1, 0}, {}, {}, {}}}, Pluck(0.03f, 0.04f));
        // Each droplet rises a fifth, for example G5 (79) to D6 (86). The five starting notes all
        // land on the C major scale this way; a B would not, as 83 + 7 is F sharp.
        drop.hzEnd = NoteHz(note + 7);
        drop.glideSeconds = 0.05f;
        b.Add(drop);
    }
    return b.Normalize(0.75f).Build();
}

// Four rising notes 0.11 s apart, the last one louder and held longer so that the phrase comes to
// rest on it.
std::shared_ptr<const engine::SoundBuffer> GoalJingle() {
    SoundBuilder b(1.8f, false, 16);
    const float notes[] = {C5, E5, G5, C6};
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        b.Add(Note(0.11f * static_cast<float>(i), notes[i], last ? 0.5f : 0.1f, last ? 0.9f : 0.7f, kMarimba,
                   {0.004f, 0.35f, last ? 0.35f : 0.15f, 0.35f}));
    }
    // The chord enters at 0.33 s, the start of the fourth tune note (3 × 0.11), and both finish at
    // 1.18 s. A change to the note spacing has to be carried over to this time and to the bell's.
    for (float n : {E4, G4, C5})
        b.Add(Note(0.33f, n, 0.45f, 0.18f, kPad, {0.05f, 0.4f, 0.6f, 0.4f}));
    b.Add(Note(0.36f, G6, 0.2f, 0.2f, kBell, Pluck(0.3f, 0.3f)));
    // Echo comes after the layers and before Normalize, so that the final level takes the repeats
    // into account. The builder's 1.8 s leaves about 0.6 s after the last note for them.
    b.Echo(0.18f, 0.3f, 0.3f);
    return b.Normalize(0.85f).Build();
}

std::shared_ptr<const engine::SoundBuffer> GoalChime() {
    SoundBuilder b(0.8f, false, 17);
    b.Add(Note(0, G5, 0.1f, 0.8f, kBell, Pluck(0.3f, 0.35f)));
    b.Add(Note(0.08f, D6, 0.1f, 0.6f, kBell, Pluck(0.3f, 0.35f)));
    return b.Normalize(0.6f).Build();
}

std::shared_ptr<const engine::SoundBuffer> CountdownTick() {
    SoundBuilder b(0.25f, false, 18);
    b.Add(Note(0, A5, 0.05f, 1.0f, {{{1, 1, 0}, {2, 0.2f, 30}, {}, {}}}, Pluck(0.06f, 0.1f)));
    b.Add(Note(0, A4, 0.03f, 0.4f, kMarimba, Pluck(0.04f, 0.06f)));
    return b.Normalize(0.7f).Build();
}

std::shared_ptr<const engine::SoundBuffer> Roll() {
    SoundBuilder b(1.1f, false, 19);
    for (float n : {C5, E5, G5, C6}) {
        // Each voice starts two semitones low and slides up to its chord note. Comparing floats
        // with == is exact here, because n is copied from the same constant; it makes the top note
        // quieter than the others.
        Tone t = Note(0, n - 2, 0.3f, n == C6 ? 0.25f : 0.4f, kBrass, {0.02f, 0.25f, 0.5f, 0.4f});
        t.hzEnd = NoteHz(n);
        t.glideSeconds = 0.06f;
        t.vibratoHz = 5.5f;
        t.vibratoSemitones = 0.12f;
        b.Add(t);
    }
    b.Add(Noise{.held = 0.1f, .amplitude = 0.25f, .envelope = {0.05f, 0.1f, 0.5f, 0.15f},
                .filter = NoiseFilter::BandPass, .hz = 800.0f, .hzEnd = 5000.0f});
    b.Echo(0.15f, 0.25f, 0.25f);
    return b.Normalize(0.85f).Build();
}

// Serves both menu taps: from and to are MIDI notes and peak is the final level. The forward tap
// rises from 76 to 83 and the back tap falls from 81 to 76, so direction tells them apart.
std::shared_ptr<const engine::SoundBuffer> Tap(float from, float to, float peak) {
    SoundBuilder b(0.14f, false, 20);
    Tone t = Note(0, from, 0.04f, 1.0f, {{{1, 1, 0}, {2, 0.15f, 40}, {}, {}}}, Pluck(0.04f, 0.06f));
    t.hzEnd = NoteHz(to);
    t.glideSeconds = 0.04f;
    b.Add(t);
    return b.Normalize(peak).Build();
}

std::shared_ptr<const engine::SoundBuffer> Fanfare() {
    SoundBuilder b(3.0f, false, 21);
    // Ta-ta-ta taa, ta taaaa, with the final chord held.
    struct Step {
        float at, note, held;
    };
    for (Step s : {Step{0.0f, G4, 0.1f}, {0.15f, G4, 0.1f}, {0.3f, G4, 0.1f}, {0.45f, C5, 0.32f},
                   {0.85f, G4, 0.12f}, {1.05f, C5, 1.0f}}) {
        Tone t = Note(s.at, s.note, s.held, 0.55f, kBrass, {0.02f, 0.2f, 0.7f, 0.25f});
        // Only the last step, held for 1 s, passes this test; the 0.32 s note stays without
        // vibrato.
        if (s.held > 0.5f) {
            t.vibratoHz = 5.5f;
            t.vibratoSemitones = 0.15f;
        }
        b.Add(t);
    }
    // Completes a C major chord around the lead's final C5, so its 1.05 s must match the last
    // step's start.
    for (float n : {E5, G5, C4})
        b.Add(Note(1.05f, n, 1.0f, 0.3f, kBrass, {0.05f, 0.3f, 0.6f, 0.35f}));
    // These times repeat the starts of the fourth and sixth steps and must move with them. The
    // amplitude may exceed 1 because Normalize scales the whole mix afterwards.
    for (float at : {0.45f, 1.05f}) // the drum under the long notes
        b.Add(Noise{.start = at, .held = 0.05f, .amplitude = 1.2f, .envelope = {0.003f, 0.1f, 0.3f, 0.25f},
                    .filter = NoiseFilter::LowPass, .hz = 220.0f});
    b.Echo(0.2f, 0.25f, 0.25f);
    return b.Normalize(0.9f).Build();
}

// --- music --------------------------------------------------------------------------------------

/// Eight bars at 96 beats a minute over C, Am, F, G, C, Em, F, G: a pad, a plucked bass, a
/// marimba tune on the chord tones, a soft kick and a shaker. Everything that rings past the
/// end wraps round to the start, so the loop has no seam.
std::shared_ptr<const engine::SoundBuffer> Music() {
    // A beat is 0.625 s, a bar 2.5 s and an eighth 0.3125 s, so the loop lasts 20 s. All timing
    // below derives from these, and a new tempo needs only the 96 changed.
    constexpr float beat = 60.0f / 96.0f;
    constexpr float bar = 4 * beat;
    constexpr float eighth = beat / 2;
    SoundBuilder b(8 * bar, true, 22);
    struct Chord {
        float root;
        std::array<float, 3> triad;
    };
    // Roots are bass notes between 40 and 48. Triads are inverted to stay close together: from C
    // to A minor only G4 moves, up to A4, so the pad shifts smoothly.
    const std::array<Chord, 8> chords{{{C3, {C4, E4, G4}}, {A4 - 24, {C4, E4, A4}}, {F4 - 24, {C4, F4, A4}},
                                       {G3 - 12, {D4, G4, B4}}, {C3, {C4, E4, G4}}, {E4 - 24, {B4 - 12, E4, G4}},
                                       {F4 - 24, {C4, F4, A4}}, {G3 - 12, {D4, G4, B4}}}};
    // The tune, bar by bar: (eighth within the bar, note).
    const std::array<std::initializer_list<std::pair<int, float>>, 8> tune{{
        {{0, E5}, {2, G5}, {3, A5}, {4, G5}, {6, E5}},
        {{0, C5}, {2, E5}, {4, A5}, {5, G5}, {6, E5}},
        {{0, A5}, {2, C6}, {3, A5}, {4, G5}, {6, E5}},
        {{0, D5}, {1, E5}, {2, G5}, {4, D5}},
        {{0, C6}, {2, G5}, {3, E5}, {4, G5}, {6, A5}},
        {{0, G5}, {2, E5}, {4, D5}, {6, E5}},
        {{0, F5}, {1, A5}, {2, C6}, {4, A5}, {6, G5}},
        {{0, D5}, {2, G5}, {4, D5}, {5, E5}, {6, G5}},
    }};
    for (int i = 0; i < 8; ++i) {
        const float t0 = static_cast<float>(i) * bar;
        // Held for 2.3 s with a 0.6 s release, each pad chord overlaps the next bar by 0.4 s and
        // covers its slow attack. In the last bar that overlap falls on the loop's start.
        for (float n : chords[i].triad)
            b.Add(Note(t0, n, bar - 0.2f, 0.06f, kPad, {0.35f, 1.0f, 0.75f, 0.6f}));
        // Bass notes fall on beats one and three and on the last eighth, 3.5 × 0.625 = 2.1875 s
        // into the bar, which leads into the next root.
        for (auto [at, held] : {std::pair{0.0f, 0.4f}, {2 * beat, 0.3f}, {3.5f * beat, 0.15f}})
            b.Add(Note(t0 + at, chords[i].root, held, 0.22f, {{{1, 1, 0}, {2, 0.3f, 4}, {}, {}}},
                       {0.006f, 0.3f, 0.35f, 0.18f}));
        for (auto [eighthIndex, note] : tune[i])
            b.Add(Note(t0 + static_cast<float>(eighthIndex) * eighth, note, 0.12f, 0.14f, kMarimba,
                       {0.003f, 0.3f, 0.1f, 0.25f}));
        for (int k = 0; k < 4; k += 2) { // a soft kick on beats one and three
            Tone kick = Note(t0 + static_cast<float>(k) * beat, G3 - 12, 0.06f, 0.28f, {{{1, 1, 0}, {}, {}, {}}},
                             Pluck(0.08f, 0.08f));
            // Given directly in hertz, unlike the starting pitch: the kick drops from G2, about 98
            // Hz, to 45 Hz.
            kick.hzEnd = 45.0f;
            kick.glideSeconds = 0.08f;
            b.Add(kick);
        }
        for (int k = 0; k < 8; ++k) // the shaker, stronger off the beat
            b.Add(Noise{.start = t0 + static_cast<float>(k) * eighth, .held = 0.01f,
                        .amplitude = k % 2 ? 0.05f : 0.025f, .envelope = {0.003f, 0.02f, 0.5f, 0.05f},
                        .filter = NoiseFilter::HighPass, .hz = 6500.0f});
    }
    // The delay is three sixteenths, 0.469 s, so repeats fall between the eighths and stay in time
    // at any tempo.
    b.Echo(3 * eighth / 2, 0.3f, 0.2f);
    return b.Normalize(0.5f).Build();
}

} // namespace

const char* SoundCueName(SoundCue cue) {
    // Indexed by the enumerator's value, so the names must follow the order of SoundCue. With
    // fewer names than kSoundCueCount the remaining entries would be null, and the range check
    // below would not catch them.
    static constexpr std::array<const char*, kSoundCueCount> names{
        "launch", "bounce", "boing", "bumper-pop", "splash", "goal-jingle", "goal-chime",
        "countdown-tick", "roll", "tap-forward", "tap-back", "fanfare"};
    const auto i = static_cast<size_t>(cue);
    return i < names.size() ? names[i] : "unknown";
}

GameSoundLibrary GameSoundLibrary::Synthesise() {
    GameSoundLibrary l;
    // Pairs each recipe with its cue by enumerator, so these calls can be reordered freely, but a
    // new cue needs its own call here.
    auto set = [&l](SoundCue c, std::shared_ptr<const engine::SoundBuffer> s) {
        l.cues[static_cast<size_t>(c)] = std::move(s);
    };
    set(SoundCue::Launch, Launch());
    set(SoundCue::Bounce, Bounce());
    set(SoundCue::Boing, Boing());
    set(SoundCue::BumperPop, BumperPop());
    set(SoundCue::Splash, Splash());
    set(SoundCue::GoalJingle, GoalJingle());
    set(SoundCue::GoalChime, GoalChime());
    set(SoundCue::CountdownTick, CountdownTick());
    set(SoundCue::Roll, Roll());
    set(SoundCue::TapForward, Tap(E5, B4 + 12, 0.5f));
    set(SoundCue::TapBack, Tap(A5, E5, 0.45f));
    set(SoundCue::Fanfare, Fanfare());
    l.music = Music();
    return l;
}

const GameSoundLibrary& GameSoundLibrary::Get() {
    // The language runs this initialiser once even when threads race: a caller arriving during the
    // synthesis waits for it to finish. If it throws, the next call tries again.
    static const GameSoundLibrary library = Synthesise();
    return library;
}

void GameSoundLibrary::SynthesiseAhead() {
    // Held for the process: at exit its destructor waits for a synthesis still running.
    static std::future<void> ahead;
    static std::once_flag once;
    std::call_once(once, [] {
        try {
            // The async policy matters: a deferred task would never run, since nothing waits on
            // this future. The future is static because a local one would block in its destructor
            // until the synthesis ended. As the failure to start a thread is caught inside the
            // lambda, call_once counts it as done and later calls do not retry.
            ahead = std::async(std::launch::async, [] { (void)Get(); });
        } catch (const std::system_error&) {
            // No thread to spare: the first use synthesises instead.
        }
    });
}

} // namespace Pobbin::Game
