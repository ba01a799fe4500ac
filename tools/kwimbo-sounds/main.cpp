// Writes every sound of the game and its music loop to WAV files, to listen to them or check
// them with other tools: kwimbo-sounds OUT_DIR
#include "engine/audio/Mixer.h"
#include "engine/audio/Wav.h"
#include "game/audio/GameSounds.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

/// Plays `sound` once through a mixer, as the game would at full volume, into `path`.
bool Write(const std::string& path, std::shared_ptr<const engine::SoundBuffer> sound, float seconds) {
    engine::Mixer mixer;
    engine::PlayDesc play;
    play.sound = mixer.AddSound(std::move(sound));
    (void)mixer.Play(play);
    engine::WavWriter wav;
    if (auto r = wav.Open(path, mixer.sampleRate()); !r) {
        std::fprintf(stderr, "kwimbo-sounds: %s\n", r.Reason().c_str());
        return false;
    }
    std::vector<float> block(2 * 1024);
    for (long left = static_cast<long>(seconds * mixer.sampleRate()); left > 0; left -= 1024) {
        const int n = static_cast<int>(std::min<long>(left, 1024));
        mixer.Render(block.data(), n);
        wav.Write(block.data(), n);
    }
    if (auto r = wav.Close(); !r) {
        std::fprintf(stderr, "kwimbo-sounds: %s\n", r.Reason().c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kwimbo-sounds OUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const auto start = std::chrono::steady_clock::now();
    const Pobbin::Game::GameSoundLibrary library = Pobbin::Game::GameSoundLibrary::Synthesise();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("synthesised in %.1f ms\n", ms);
    bool ok = true;
    for (int i = 0; i < Pobbin::Game::kSoundCueCount; ++i) {
        const auto cue = static_cast<Pobbin::Game::SoundCue>(i);
        const auto& sound = library.cues[static_cast<size_t>(i)];
        ok &= Write(dir + "/" + Pobbin::Game::SoundCueName(cue) + ".wav", sound, sound->seconds() + 0.05f);
    }
    ok &= Write(dir + "/music.wav", library.music, library.music->seconds());
    return ok ? 0 : 1;
}
