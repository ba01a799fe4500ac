/*
 * Asks the crypto library for the digest in one call and renders it as hex; Hex chains Compute and
 * ToHex and passes an empty result straight through when the digest fails.
 */
#include "engine/platform/Md5.h"

#include "engine/core/Log.h"

#include <openssl/evp.h>

namespace engine {

std::optional<Md5::Digest> Md5::Compute(std::string_view bytes) {
    Digest digest{};
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr) != 1 ||
        size != digest.size()) {
        Log::Error("MD5 is not available from the crypto library");
        return std::nullopt;
    }
    return digest;
}

std::optional<std::string> Md5::Hex(std::string_view bytes) {
    auto digest = Compute(bytes);
    if (!digest) return std::nullopt;
    return ToHex(*digest);
}

std::string Md5::ToHex(const Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(digest.size() * 2);
    for (std::uint8_t b : digest) {
        // High nibble first, so the byte 0x3A becomes "3a" and leading zeros are kept.
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0xF]);
    }
    return out;
}

} // namespace engine
