#pragma once
/// The device screen as the game sees it: size, density, safe area and display resolution.
///
/// On the desktop a device profile (`--device NAME`) stands in for the phone or tablet; the
/// window layer reports resizes with SetSize. All sizes in pixels; the safe area's origin is the
/// bottom-left corner, y up. Read and written on the main thread.
#include "engine/math/Rect.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A display mode: size in pixels and refresh rate in hertz.
struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 60;
    constexpr bool operator==(const Resolution&) const = default;
};

/// Pixels of the screen edges a notch, rounded corners or a system bar may cover.
struct ScreenInsets {
    int top = 0, bottom = 0, left = 0, right = 0;
    constexpr bool operator==(const ScreenInsets&) const = default;
};

/// One device the desktop build can pretend to be.
struct DeviceProfile {
    std::string_view name;
    int width = 0;  ///< pixels
    int height = 0; ///< pixels
    float dpi = 0;  ///< dots per inch
    ScreenInsets unsafe;
};

/// Outcome of choosing a device profile: `error` says why it failed.
struct [[nodiscard]] ScreenProfileResult {
    bool ok = false;
    std::string error;
    explicit operator bool() const { return ok; }
};

class Screen {
public:
    Screen() = delete;

    static int width();
    static int height();
    /// Dots per inch of the device.
    static float dpi();
    /// Android's density scale: dpi / 160.
    static float density();
    /// The part of the screen no notch or system bar covers; pixels, origin bottom-left.
    static Rect safeArea();
    /// The display's own mode (on a device the screen size; on the desktop the monitor's).
    static Resolution currentResolution();
    /// The profile in use.
    static const DeviceProfile& profile();

    /// Every profile the desktop build knows, "desktop" first.
    static std::span<const DeviceProfile> Profiles();
    static std::vector<std::string> ProfileNames();
    /// The profile of that name, or null.
    static const DeviceProfile* FindProfile(std::string_view name);
    /// Switches to the named profile: its size, dpi and safe area, and a display mode of its
    /// size. An unknown name changes nothing and says which names exist.
    static ScreenProfileResult UseProfile(std::string_view name);

    /// The window layer's report of a new drawable size. The profile's unsafe edges scale with
    /// the size, so a phone shown in a smaller window keeps its notch in proportion.
    static void SetSize(int width, int height);
    /// The window layer's report of the monitor's mode.
    static void SetCurrentResolution(Resolution resolution);
};

} // namespace engine
