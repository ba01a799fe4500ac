/*
 * Makes, stores and returns the installation's identifier. GetSecureString loads it on first use
 * through LoadOrCreate and then answers from the cached copy, until SetDataDirectory names a
 * folder and clears it. Both work on one shared State under its mutex.
 */
#include "engine/platform/DeviceSettings.h"

#include "engine/core/Log.h"

#include <cstdint>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>

namespace engine {

namespace {

struct State {
    std::mutex mutex;
    std::filesystem::path directory;
    std::optional<std::string> id; // cached once read or made
};

// The static is built on first use, so callers do not depend on the order of static
// initialization.
State& Settings() {
    static State s;
    return s;
}

bool IsIdentifier(std::string_view s) {
    if (s.size() != 16) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string NewIdentifier() {
    std::random_device device;
    // Two 32-bit draws fill the upper and lower half. Digits are written from the right, so 0x1A
    // would give fourteen zeros and then "1a".
    const std::uint64_t v = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    static constexpr char kHex[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 0; i < 16; ++i)
        s[15 - i] = kHex[(v >> (4 * i)) & 0xF];
    return s;
}

/// Writes through a temporary file so a crash never leaves half an identifier behind.
bool WriteIdentifier(const std::filesystem::path& file, const std::string& id) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        // The inner block closes the stream before the rename. A folder that could not be created
        // shows up here as a failed write.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!(out << id << '\n') || !out.flush()) return false;
    }
    std::filesystem::rename(temp, file, ec);
    if (!ec) return true;
    std::filesystem::remove(temp, ec);
    return false;
}

std::string LoadOrCreate(const std::filesystem::path& directory) {
    if (directory.empty()) {
        Log::Warning("No data directory for the device identifier; using one for this run only");
        return NewIdentifier();
    }
    const std::filesystem::path file = directory / DeviceSettings::kIdFileName;
    std::error_code ec;
    // A failed check counts as existing, so an unreadable place leads to the warning below.
    const bool exists = std::filesystem::exists(file, ec) || ec;
    if (exists) {
        std::ifstream in(file, std::ios::binary);
        std::string text;
        if (in) {
            std::ostringstream ss;
            ss << in.rdbuf();
            text = ss.str();
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
        }
        if (in && IsIdentifier(text)) return text;
        Log::Warning("The device identifier in " + file.string() + " could not be read; making a new one");
    }
    std::string id = NewIdentifier();
    if (!WriteIdentifier(file, id))
        Log::Warning("Could not store the device identifier in " + file.string() +
                     "; it lasts for this run only");
    return id;
}

} // namespace

void DeviceSettings::SetDataDirectory(std::filesystem::path directory) {
    State& s = Settings();
    std::lock_guard lock(s.mutex);
    s.directory = std::move(directory);
    s.id.reset();
}

std::optional<std::string> DeviceSettings::GetSecureString(std::string_view name) {
    if (name != kAndroidId) return std::nullopt;
    State& s = Settings();
    std::lock_guard lock(s.mutex);
    // The lock is held during file access, so two threads asking first get the same identifier.
    // One that could not be stored is cached as well.
    if (!s.id) s.id = LoadOrCreate(s.directory);
    return s.id;
}

} // namespace engine
