#include "engine/app/StoreAutosave.h"

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"

namespace engine {

void StoreAutosave::OnApplicationPause(bool paused) {
    if (!paused) return;
    if (auto r = PlayerPrefs::Save(); !r) Log::Error("Saving on pause failed: " + r.Reason());
}

void StoreAutosave::OnApplicationQuit() {
    if (auto r = PlayerPrefs::Save(); !r) Log::Error("Saving on quit failed: " + r.Reason());
}

} // namespace engine
