/*
 * Masks a secret without changing its length.
 */
#include "engine/platform/sdk/Secrets.h"

namespace engine::sdk {

std::string MaskSecret(std::string_view secret) {
    if (secret.size() <= 8) return std::string(secret.size(), '*');
    // Ten characters, "abcdefghij", become "******ghij".
    std::string masked(secret.size() - 4, '*');
    masked.append(secret.substr(secret.size() - 4));
    return masked;
}

} // namespace engine::sdk
