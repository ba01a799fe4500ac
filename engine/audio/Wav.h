#pragma once
/// 16-bit PCM WAV files: a writer that streams rendered audio to disk (the offline render of a
/// headless run) and a reader for checking what was written.
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioTypes.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

/// Streams stereo frames to a WAV file; the header's sizes are written on Close.
class WavWriter final : public AudioSink {
public:
    WavWriter() = default;
    ~WavWriter() override { (void)Close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    AudioResult Open(const std::string& path, int sampleRate);
    bool isOpen() const { return _file != nullptr; }
    /// Clamps to -1..1 and converts; allocates nothing.
    void Write(const float* frames, int count) override;
    /// Completes the header; further writes are ignored.
    AudioResult Close();

private:
    static constexpr int kChunkFrames = 1024;
    std::FILE* _file = nullptr;
    std::string _path;
    int _sampleRate = 0;
    uint32_t _frames = 0;
    bool _failed = false;
    int16_t _chunk[2 * kChunkFrames];
};

/// A WAV file read back: samples as floats, interleaved by channel.
struct WavData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;
    std::string error; ///< empty when the file read well
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

/// Reads a 16-bit PCM WAV file.
WavData ReadWav(const std::string& path);

} // namespace engine
