/*
 * Owns the mixer and the one device that plays it. While the null device is in place, _null is a
 * non-owning alias of _device and doubles as the test for whether recording is possible, so
 * RecordTo refuses once OpenOutput has cleared it. EndOfFrame advances the device, and with the
 * null device that renders the frame's sound into the open recording, if there is one.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

AudioSystem::AudioSystem(MixerDesc desc) : _mixer(std::make_unique<Mixer>(desc)) {
    auto null = std::make_unique<NullAudioDevice>(*_mixer);
    _null = null.get();
    _device = std::move(null);
}

AudioSystem::~AudioSystem() {
    (void)FinishRecording(); // the null device renders only when asked: nothing runs meanwhile
    _null = nullptr;
    _device.reset(); // a real-time device's thread stops before the mixer goes
}

AudioResult AudioSystem::OpenOutput() {
    std::string error;
    auto device = OpenSdlAudioDevice(*_mixer, error);
    if (!device) return AudioResult::Fail(error);
    (void)FinishRecording();
    // Cleared first, because the assignment below destroys the null device it points to.
    _null = nullptr;
    _device = std::move(device);
    Log::Info("Sound plays through " + _device->name());
    return AudioResult::Ok();
}

AudioResult AudioSystem::RecordTo(const std::string& path) {
    if (!_null) return AudioResult::Fail("a sound output is open; only the null device records");
    auto writer = std::make_unique<WavWriter>();
    if (auto r = writer->Open(path, _mixer->sampleRate()); !r) return r;
    (void)FinishRecording();
    _recording = std::move(writer);
    _null->SetSink(_recording.get());
    return AudioResult::Ok();
}

AudioResult AudioSystem::FinishRecording() {
    // Detached before the writer is closed and freed, so the null device is not left with a
    // dangling sink.
    if (_null) _null->SetSink(nullptr);
    if (!_recording) return AudioResult::Ok();
    auto r = _recording->Close();
    if (!r) Log::Error("Sound recording: " + r.Reason());
    _recording.reset();
    return r;
}

void AudioSystem::EndOfFrame() {
    _device->Advance(Time::unscaledDeltaTime());
}

void AudioSystem::OnApplicationPause(bool paused) {
    _mixer->SetPaused(paused);
}

void AudioSystem::OnApplicationQuit() {
    (void)FinishRecording();
}

} // namespace engine
