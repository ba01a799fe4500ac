/*
 * Hands each post-update step to the bound notification service, and does nothing while none is
 * bound.
 */
#include "engine/platform/NotificationDelivery.h"

#include "engine/platform/NotificationService.h"

namespace engine {

void NotificationDelivery::PostUpdate() {
    if (NotificationService* service = NotificationService::Bound()) service->DeliverDue();
}

} // namespace engine
