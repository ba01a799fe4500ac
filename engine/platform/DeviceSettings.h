#pragma once
/// The desktop bridge to the device's secure settings.
///
/// On Android "android_id" is a per-device identifier the platform keeps. The desktop build
/// keeps one of its own per installation: 16 lower-case hex digits of a random 64-bit number,
/// made once and stored in DATA_DIR/device-id. A file that cannot be read or holds anything
/// else is replaced by a new identifier with a warning. Thread-safe.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DeviceSettings {
public:
    DeviceSettings() = delete;

    /// The name of the identifier setting.
    static constexpr std::string_view kAndroidId = "android_id";
    /// The file below the data directory that holds it.
    static constexpr std::string_view kIdFileName = "device-id";

    /// Where the identifier lives; set by the application at start-up (`--data-dir`).
    /// Forgets an identifier read from an earlier directory.
    static void SetDataDirectory(std::filesystem::path directory);

    /// The value of a secure setting, or nothing for a setting the desktop does not have.
    /// Without a data directory, or if the file cannot be written, "android_id" is an
    /// identifier that lasts for this run only (with a warning).
    static std::optional<std::string> GetSecureString(std::string_view name);
};

} // namespace engine
