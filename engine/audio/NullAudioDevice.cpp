/*
 * Converts elapsed seconds into whole frames and renders them in chunks, carrying the fraction
 * over: 0.0101 s at 48000 Hz is 484.8 frames, so 484 are rendered and 0.8 stays owed.
 */
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

NullAudioDevice::NullAudioDevice(Mixer& mixer, AudioSink* sink) : _mixer(mixer), _sink(sink) {}

void NullAudioDevice::Advance(double seconds) {
    // The negated test rejects NaN as well as zero and negative times.
    if (!(seconds > 0)) return;
    _owed += seconds * _mixer.sampleRate();
    auto due = static_cast<long long>(std::floor(_owed));
    _owed -= static_cast<double>(due);
    while (due > 0) {
        const int n = static_cast<int>(std::min<long long>(due, kChunkFrames));
        _mixer.Render(_chunk, n);
        if (_sink) _sink->Write(_chunk, n);
        due -= n;
        _rendered += n;
    }
}

} // namespace engine
