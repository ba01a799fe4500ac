/*
 * Holds the product name and version as process-wide texts behind one mutex; getters return
 * copies, so a later Set cannot change text a caller already holds.
 */
#include "engine/platform/sdk/AppIdentity.h"

#include <mutex>

#ifndef KWIMBO_PRODUCT_VERSION
// Used only when the build defines no version.
#define KWIMBO_PRODUCT_VERSION "0.1.0"
#endif

namespace engine::sdk {

namespace {
std::mutex g_identityMutex;
std::string g_productName = "Kwimbo";
std::string g_version = KWIMBO_PRODUCT_VERSION;
} // namespace

std::string AppIdentity::productName() {
    std::lock_guard lock(g_identityMutex);
    return g_productName;
}
std::string AppIdentity::version() {
    std::lock_guard lock(g_identityMutex);
    return g_version;
}
void AppIdentity::Set(std::string_view productName, std::string_view version) {
    std::lock_guard lock(g_identityMutex);
    g_productName = productName;
    g_version = version;
}

} // namespace engine::sdk
