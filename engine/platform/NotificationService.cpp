/*
 * Keeps the bound service in one plain global pointer; a destroyed service clears it only if it is
 * still the bound one.
 */
#include "engine/platform/NotificationService.h"

namespace engine {

namespace {
NotificationService* g_bound = nullptr;
} // namespace

NotificationService::~NotificationService() {
    if (g_bound == this) g_bound = nullptr;
}

void NotificationService::Bind(NotificationService* service) {
    g_bound = service;
}

NotificationService* NotificationService::Bound() {
    return g_bound;
}

} // namespace engine
