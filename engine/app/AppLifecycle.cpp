#include "engine/app/AppLifecycle.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/PlayerPrefs.h"

namespace engine {

bool AppLifecycle::Apply(const PlatformEventResult& events) {
    if (events.pauseChanged && events.paused != _paused) {
        _paused = events.paused;
        _world.NotifyPause(_paused);
    }
    // The system may kill a starved app without another word: keep what is in the store.
    if (events.lowMemory) {
        Log::Warning("The system is low on memory: saving now");
        if (auto r = PlayerPrefs::Save(); !r) Log::Error("Saving on low memory failed: " + r.Reason());
    }
    return !events.quit;
}

} // namespace engine
