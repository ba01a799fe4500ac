/*
 * Looks the listener up afresh at each delivery and keeps no pointer to it, so text for a missing
 * world, object or component is silently dropped.
 */
#include "engine/platform/sdk/AppsFlyerSdk.h"

#include "engine/core/World.h"

namespace engine::sdk {

void DeliverToListener(std::string_view objectName,
                       void (*deliver)(AppsFlyerConversionListener&, std::string_view),
                       std::string_view text) {
    World* world = World::CurrentOrNull();
    if (!world) return;
    GameObject* object = world->Find(objectName);
    if (!object) return;
    if (auto* listener = object->GetComponent<AppsFlyerConversionListener>()) deliver(*listener, text);
}

} // namespace engine::sdk
