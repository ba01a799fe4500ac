#include "engine/app/StoreAutosave.h"

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"

namespace engine {

void StoreAutosave::OnApplicationPause(bool paused) {
    if (!paused) return;
    // A failure is logged by the store, once per run of failures.
    if (auto r = PlayerPrefs::Save(); !r) Log::Info("Saving on pause failed: " + r.Reason());
}

void StoreAutosave::OnApplicationQuit() {
    if (auto r = PlayerPrefs::Save(); !r) Log::Info("Saving on quit failed: " + r.Reason());
}

} // namespace engine
