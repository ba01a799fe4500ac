#pragma once
/// Saves the bound key-value store when the application is paused or quits, after every
/// component has had its own pause or quit callback (systems are told last).
#include "engine/core/WorldSystem.h"

namespace engine {

class StoreAutosave final : public WorldSystem {
public:
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
};

} // namespace engine
