/*
 * Gives tests a private directory and helpers that read and write whole files as raw bytes.
 */
#pragma once
// A fresh directory under the system's temp folder, removed with everything in it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace storage_test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kwimbo-storage-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the string must be writable and holds the
        // real path afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        _path = pattern;
    }
    ~TempDir() {
        // The error code overload reports a failed removal without throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::string File(const std::string& name) const { return (_path / name).string(); }

private:
    std::filesystem::path _path;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Without an offset the file is created or replaced. With one, an existing file is overwritten
// from that position and keeps its other bytes; a missing file is created first.
inline void WriteBytes(const std::string& path, const std::string& bytes, std::streamoff offset = -1) {
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!out || offset < 0) out = std::fstream(path, std::ios::binary | std::ios::out | std::ios::trunc);
    if (offset >= 0) out.seekp(offset);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace storage_test
