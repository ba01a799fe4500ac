// The SDL backend of the audio output: SDL's audio thread calls back into the mixer.
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"

#include <SDL.h>

namespace engine {

namespace {

class SdlAudioDevice final : public AudioDevice {
public:
    explicit SdlAudioDevice(Mixer& mixer) : _mixer(mixer) {}
    ~SdlAudioDevice() override {
        if (_id != 0) SDL_CloseAudioDevice(_id); // waits for a running callback to return
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool realTime() const override { return true; }
    std::string name() const override { return "SDL " + _driver; }

    bool Open(std::string& error) {
        SDL_AudioSpec want{};
        want.freq = _mixer.sampleRate();
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 512; // about 10 ms: taps and bounces follow the picture closely
        want.callback = &SdlAudioDevice::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts this exact format to whatever the hardware takes.
        _id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (_id == 0) {
            error = std::string("no sound output: ") + SDL_GetError();
            return false;
        }
        const char* driver = SDL_GetCurrentAudioDriver();
        _driver = driver ? driver : "audio";
        SDL_PauseAudioDevice(_id, 0); // devices open paused
        return true;
    }

private:
    static void Callback(void* user, Uint8* stream, int bytes) {
        auto* self = static_cast<SdlAudioDevice*>(user);
        self->_mixer.Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
    }

    Mixer& _mixer;
    SDL_AudioDeviceID _id = 0;
    std::string _driver;
};

} // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(Mixer& mixer, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no sound output: ") + SDL_GetError();
        return nullptr;
    }
    auto device = std::make_unique<SdlAudioDevice>(mixer); // quits the subsystem if it fails
    if (!device->Open(error)) return nullptr;
    return device;
}

} // namespace engine
