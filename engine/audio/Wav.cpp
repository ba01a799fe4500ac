/*
 * Writes stereo float frames as a 16-bit WAV file and reads such files back into floats. Open puts
 * down a header with zero sizes, Write appends converted samples and counts frames, and Close goes
 * back to the start to write the header again with the real count. Write returns nothing, so a
 * failed write is remembered in _failed and stops later ones; it is only reported by Close.
 * ReadWav shares no state with the writer: it loads the whole file and walks its chunks.
 */
#include "engine/audio/Wav.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// 12 bytes of RIFF preamble, 24 of format chunk and 8 of data chunk header.
constexpr int kHeaderBytes = 44;
constexpr int kChannels = 2;

// Shifts put the low byte first, as WAV wants, whatever the machine's own byte order.
void Put16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
uint16_t Get16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Each byte is widened before its shift; a high byte of 128 or more would not fit a signed int
// when moved up 24 bits.
uint32_t Get32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void Header(unsigned char* h, int sampleRate, uint32_t frames) {
    const uint32_t dataBytes = frames * kChannels * 2;
    std::memcpy(h, "RIFF", 4);
    // This size counts what follows its own field: the header's other 36 bytes and the samples.
    Put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1); // PCM
    Put16(h + 22, kChannels);
    Put32(h + 24, static_cast<uint32_t>(sampleRate));
    // Bytes per second: 48000 frames of 4 bytes make 192000.
    Put32(h + 28, static_cast<uint32_t>(sampleRate) * kChannels * 2);
    Put16(h + 32, kChannels * 2);
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, dataBytes);
}

} // namespace

AudioResult WavWriter::Open(const std::string& path, int sampleRate) {
    (void)Close();
    _file = std::fopen(path.c_str(), "wb");
    if (!_file) return AudioResult::Fail("cannot write " + path + ": " + std::strerror(errno));
    _path = path;
    _frames = 0;
    _failed = false;
    unsigned char h[kHeaderBytes];
    _sampleRate = sampleRate;
    Header(h, sampleRate, 0);
    // A failure here doesn't change Open's result; it comes out of Close.
    if (std::fwrite(h, 1, kHeaderBytes, _file) != kHeaderBytes) _failed = true;
    return AudioResult::Ok();
}

void WavWriter::Write(const float* frames, int count) {
    if (!_file || _failed) return;
    while (count > 0) {
        // The conversion buffer is a fixed member, so long input goes in pieces: 2500 frames as
        // 1024, 1024 and 452.
        const int n = std::min(count, kChunkFrames);
        for (int i = 0; i < 2 * n; ++i) {
            const float s = std::clamp(frames[i], -1.0f, 1.0f);
            // One scale for both signs: -1 becomes -32767, and -32768 is not produced.
            _chunk[i] = static_cast<int16_t>(std::lround(s * 32767.0f));
        }
        if (std::fwrite(_chunk, sizeof(int16_t), static_cast<size_t>(2 * n), _file) != static_cast<size_t>(2 * n))
            _failed = true;
        _frames += static_cast<uint32_t>(n);
        frames += 2 * n;
        count -= n;
    }
}

AudioResult WavWriter::Close() {
    // Lets the destructor and Open call this whether or not a file is open.
    if (!_file) return AudioResult::Ok();
    unsigned char h[kHeaderBytes];
    Header(h, _sampleRate, _frames);
    if (std::fseek(_file, 0, SEEK_SET) != 0 || std::fwrite(h, 1, kHeaderBytes, _file) != kHeaderBytes) _failed = true;
    // Closing flushes what is still buffered, so it can fail even when each write succeeded. It
    // runs after an earlier failure too, so the handle is released.
    const bool closed = std::fclose(_file) == 0;
    _file = nullptr;
    if (_failed || !closed) return AudioResult::Fail("writing " + _path + " failed");
    return AudioResult::Ok();
}

WavData ReadWav(const std::string& path) {
    WavData out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        out.error = "cannot read " + path + ": " + std::strerror(errno);
        return out;
    }
    std::vector<unsigned char> bytes;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        out.error = path + " is not a WAV file";
        return out;
    }
    int bits = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = Get32(bytes.data() + at + 4);
        const unsigned char* body = bytes.data() + at + 8;
        // A size larger than the rest of the file is cut to what is there, so a truncated
        // recording still yields its samples.
        const size_t available = std::min<size_t>(size, bytes.size() - at - 8);
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && available >= 16) {
            if (Get16(body) != 1) {
                out.error = path + " is not PCM";
                return out;
            }
            out.channels = Get16(body + 2);
            out.sampleRate = static_cast<int>(Get32(body + 4));
            bits = Get16(body + 14);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            // The format chunk has to come before the data; without one, bits is still 0 and the
            // file is refused here.
            if (bits != 16 || out.channels <= 0) {
                out.error = path + ": only 16-bit PCM is read";
                return out;
            }
            out.samples.resize(available / 2);
            for (size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = static_cast<float>(static_cast<int16_t>(Get16(body + 2 * i))) / 32767.0f;
            // Undoes the writer's scale, so 32767 reads as 1; a file holding -32768 reads slightly
            // below -1.
            return out;
        }
        at += 8 + size + (size & 1);
    }
    out.error = path + " has no audio data";
    return out;
}

} // namespace engine
