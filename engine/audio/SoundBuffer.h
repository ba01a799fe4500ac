#pragma once
/// A sound as the mixer plays it: mono float samples at the mixer's rate.
#include <vector>

namespace engine {

struct SoundBuffer {
    std::vector<float> samples; ///< -1..1
    int sampleRate = 48000;

    float seconds() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
    }
};

} // namespace engine
