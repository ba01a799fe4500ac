/*
 * Writes an RGBA image as a PNG: signature and header, then one zlib stream cut into IDAT chunks
 * wherever the output buffer is handed over, then the end chunk. Rows are filtered and compressed
 * one at a time, so no filtered copy of the whole image is held. A failure returns a message at
 * once, and a partly written file may stay on disk.
 */
#include "engine/render/detail/PngFile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include <zlib.h>

namespace engine::detail {

namespace {

// PNG stores integers with the highest byte first: 258 becomes 0, 0, 1, 2.
void PutBigEndian(uint8_t* out, uint32_t v) {
    out[0] = static_cast<uint8_t>(v >> 24);
    out[1] = static_cast<uint8_t>(v >> 16);
    out[2] = static_cast<uint8_t>(v >> 8);
    out[3] = static_cast<uint8_t>(v);
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

/// One chunk: length, type, data, CRC of type and data.
bool WriteChunk(std::FILE* f, const char type[4], const uint8_t* data, uint32_t size) {
    uint8_t head[8];
    PutBigEndian(head, size);
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0L, head + 4, 4);
    // An empty chunk skips this, since crc32 given a null buffer returns its start value and would
    // lose the type's CRC.
    if (size) crc = crc32(crc, data, size);
    uint8_t tail[4];
    PutBigEndian(tail, static_cast<uint32_t>(crc));
    return std::fwrite(head, 1, 8, f) == 8 && (size == 0 || std::fwrite(data, 1, size, f) == size) &&
           std::fwrite(tail, 1, 4, f) == 4;
}

} // namespace

std::string WritePngFile(const std::string& path, int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return "no pixels to write";
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) return "cannot open the file for writing";
    std::FILE* f = file.get();
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint8_t header[13];
    PutBigEndian(header, static_cast<uint32_t>(width));
    PutBigEndian(header + 4, static_cast<uint32_t>(height));
    header[8] = 8;  // bits per channel
    header[9] = 6;  // RGBA
    header[10] = 0; // deflate
    header[11] = 0; // adaptive filtering (one filter byte a row)
    header[12] = 0; // not interlaced
    if (std::fwrite(kSignature, 1, 8, f) != 8 || !WriteChunk(f, "IHDR", header, sizeof header))
        return "cannot write the file";

    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return "cannot start the compressor";
    // Declared after deflateInit2 succeeds, so each later return frees the compressor.
    struct Ender {
        z_stream& z;
        ~Ender() { deflateEnd(&z); }
    } ender{z};

    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> row(rowBytes + 1);
    std::vector<uint8_t> out(256 * 1024);
    // Runs deflate until it leaves room in the output buffer, the sign that it has taken the input
    // or, with Z_FINISH, ended the stream. A small row may produce nothing yet, and then no chunk
    // is written.
    auto drain = [&](int flush) {
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            if (deflate(&z, flush) == Z_STREAM_ERROR) return false;
            const uint32_t produced = static_cast<uint32_t>(out.size() - z.avail_out);
            if (produced && !WriteChunk(f, "IDAT", out.data(), produced)) return false;
        } while (z.avail_out == 0);
        return true;
    };
    for (int y = 0; y < height; ++y) {
        // "Sub": each byte less the same channel of the pixel to its left; flat areas become zeros.
        const uint8_t* src = rgba + static_cast<size_t>(y) * rowBytes;
        // Filter type 1 is Sub. The first pixel has no left neighbour and is stored as it is.
        row[0] = 1;
        std::memcpy(&row[1], src, 4);
        // Differences wrap modulo 256: 10 after 250 is stored as 16.
        for (size_t i = 4; i < rowBytes; ++i)
            row[1 + i] = static_cast<uint8_t>(src[i] - src[i - 4]);
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(row.size());
        if (!drain(Z_NO_FLUSH)) return "cannot write the file";
    }
    if (!drain(Z_FINISH) || !WriteChunk(f, "IEND", nullptr, 0)) return "cannot write the file";
    // Closed by hand, because buffered bytes may fail to reach the disk only here; release keeps
    // the deleter from closing it twice.
    std::FILE* raw = file.release();
    if (std::fclose(raw) != 0) return "cannot write the file";
    return {};
}

} // namespace engine::detail
