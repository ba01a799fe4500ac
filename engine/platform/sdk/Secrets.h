#pragma once
/// Masking of secrets (API keys) wherever they would be written: logs, records of calls.
#include <string>
#include <string_view>

namespace engine::sdk {

/// The secret with all but its last four characters hidden ("****************wxyz"); a text of
/// eight characters or fewer is hidden entirely. For secrets in logs and records of calls.
std::string MaskSecret(std::string_view secret);

} // namespace engine::sdk
