#pragma once
/// MD5 digests (RFC 1321). For identifiers and checksums only, never for security.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Md5 {
public:
    using Digest = std::array<std::uint8_t, 16>;

    /// The digest of `bytes`, or nothing (with an error logged) if the crypto library refuses
    /// MD5, as a FIPS-only configuration does.
    static std::optional<Digest> Compute(std::string_view bytes);
    /// The digest of `bytes` as 32 lower-case hex digits, or nothing as for Compute.
    static std::optional<std::string> Hex(std::string_view bytes);
    /// 32 lower-case hex digits of a digest.
    static std::string ToHex(const Digest& digest);
};

} // namespace engine
