/*
 * Holds one process-wide screen state, built on first use from the desktop profile, and answers
 * the size, density and safe-area queries from it. UseProfile replaces the profile, size and
 * display mode together; SetSize and SetCurrentResolution change the size or the mode alone, and a
 * later UseProfile overwrites both. The safe area is not stored but worked out on each call from
 * the profile's insets and the current size.
 */
#include "engine/platform/Screen.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

// The first entry is the state's starting profile. Insets are written top, bottom, left, right, in
// pixels of the profile's own size.
constexpr std::array<DeviceProfile, 4> kProfiles{{
    {"desktop", 720, 1280, 96.0f, {}},
    {"phone", 1080, 1920, 420.0f, {}},
    {"notched-phone", 1170, 2532, 460.0f, {141, 102, 0, 0}},
    {"tablet", 1536, 2048, 264.0f, {}},
}};

struct ScreenState {
    const DeviceProfile* profile = &kProfiles[0];
    int width = kProfiles[0].width;
    int height = kProfiles[0].height;
    Resolution display{kProfiles[0].width, kProfiles[0].height, 60};
};

ScreenState& State() {
    static ScreenState s;
    return s;
}

// Rescales an inset from the profile's size to the current one, rounded to nearest: 141 of 2532 in
// a window 1266 high is 70.5, which gives 71. Working in double keeps the product from overflowing
// an int.
int Scaled(int pixels, int size, int profileSize) {
    if (profileSize <= 0) return 0;
    return static_cast<int>(std::lround(static_cast<double>(pixels) * size / profileSize));
}

} // namespace

int Screen::width() {
    return State().width;
}
int Screen::height() {
    return State().height;
}
float Screen::dpi() {
    return State().profile->dpi;
}
float Screen::density() {
    return State().profile->dpi / 160.0f;
}
Resolution Screen::currentResolution() {
    return State().display;
}
const DeviceProfile& Screen::profile() {
    return *State().profile;
}

Rect Screen::safeArea() {
    const ScreenState& s = State();
    const DeviceProfile& p = *s.profile;
    const int top = Scaled(p.unsafe.top, s.height, p.height);
    const int bottom = Scaled(p.unsafe.bottom, s.height, p.height);
    const int left = Scaled(p.unsafe.left, s.width, p.width);
    const int right = Scaled(p.unsafe.right, s.width, p.width);
    // With y up, the rectangle starts above the bottom inset: "notched-phone" at full size gives
    // (0, 102, 1170, 2289).
    return Rect(static_cast<float>(left), static_cast<float>(bottom),
                static_cast<float>(std::max(0, s.width - left - right)),
                static_cast<float>(std::max(0, s.height - top - bottom)));
}

std::span<const DeviceProfile> Screen::Profiles() {
    return kProfiles;
}

std::vector<std::string> Screen::ProfileNames() {
    std::vector<std::string> names;
    for (const DeviceProfile& p : kProfiles)
        names.emplace_back(p.name);
    return names;
}

const DeviceProfile* Screen::FindProfile(std::string_view name) {
    for (const DeviceProfile& p : kProfiles)
        if (p.name == name) return &p;
    return nullptr;
}

ScreenProfileResult Screen::UseProfile(std::string_view name) {
    const DeviceProfile* p = FindProfile(name);
    if (!p) {
        std::string known;
        for (const DeviceProfile& q : kProfiles)
            known += (known.empty() ? "" : ", ") + std::string(q.name);
        return {false, "unknown device \"" + std::string(name) + "\" (known: " + known + ")"};
    }
    ScreenState& s = State();
    s.profile = p;
    s.width = p->width;
    s.height = p->height;
    s.display = {p->width, p->height, 60};
    return {true, {}};
}

void Screen::SetSize(int width, int height) {
    ScreenState& s = State();
    s.width = std::max(0, width);
    s.height = std::max(0, height);
}

void Screen::SetCurrentResolution(Resolution resolution) {
    State().display = resolution;
}

} // namespace engine
