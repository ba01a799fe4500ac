#pragma once
/// The world's audio service: one mixer and the device its stream goes to. It starts on the
/// null device (headless runs and tests); the windowed game opens the real output. On the
/// null device the stream advances with the world's real frame time and may be recorded to a
/// WAV file. The application's pause pauses the mixer.
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Wav.h"
#include "engine/core/WorldSystem.h"

#include <memory>
#include <string>

namespace engine {

class AudioSystem final : public WorldSystem {
public:
    explicit AudioSystem(MixerDesc desc = {});
    ~AudioSystem() override;

    Mixer& mixer() { return *_mixer; }
    AudioDevice& device() { return *_device; }

    /// Plays through the computer's sound output. On failure the null device stays and the
    /// reason is returned.
    AudioResult OpenOutput();
    /// Writes everything the null device renders from now on to a WAV file at `path`. Fails
    /// with a reason when a real-time output is open or the file cannot be written.
    AudioResult RecordTo(const std::string& path);
    /// Completes the recording's file (also done on quit and destruction).
    AudioResult FinishRecording();

    void EndOfFrame() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    std::unique_ptr<Mixer> _mixer;
    std::unique_ptr<WavWriter> _recording;
    std::unique_ptr<AudioDevice> _device; // declared last: stopped before what it reads from
    NullAudioDevice* _null = nullptr;     // _device when it is the null device
};

} // namespace engine
