#pragma once
/// Keys that went down this frame, for the desktop-only helpers that listen to the keyboard
/// (OutlineManager). The window's event pump reports key presses with KeyDown before the frame
/// runs; the record is cleared at the end of the frame. On a device without a keyboard nothing
/// reports and every GetKeyDown is false. Fixed storage: reporting and reading never allocate.
#include "engine/app/PlatformEvents.h"
#include "engine/core/WorldSystem.h"

#include <bitset>
#include <cstdint>

namespace engine {
class World;
}

namespace Pobbin::Game {

/// Key codes of the printable keys are their lower-case ASCII codes (as SDL's key codes).
enum class KeyCode : uint8_t { Space = ' ', A = 'a' };

class KeyboardInput final : public engine::WorldSystem, public engine::KeySink {
public:
    /// The world's keyboard record (added on first use).
    static KeyboardInput& Of(engine::World& world);

    /// A key went down; codes 128 and above are not tracked and are ignored.
    void KeyDown(int keyCode) override;
    void KeyDown(KeyCode key) { KeyDown(static_cast<int>(key)); }
    /// The key went down during this frame.
    bool GetKeyDown(KeyCode key) const { return _down.test(static_cast<int>(key)); }

    void EndOfFrame() override { _down.reset(); }

private:
    std::bitset<128> _down;
};

} // namespace Pobbin::Game
