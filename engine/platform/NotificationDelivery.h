#pragma once
/// The world system that lets the bound notification service deliver what has come due,
/// once a frame after the updates.
#include "engine/core/WorldSystem.h"

namespace engine {

class NotificationDelivery final : public WorldSystem {
public:
    void PostUpdate() override;
};

} // namespace engine
