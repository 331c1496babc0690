#pragma once
// The per-bundle initial counter block of the container, derived the same way by the build-side
// encryptor: the first 16 bytes of HMAC-SHA256(ivMaster, kIvLabel + normalised bundle name).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vg::assets {

class AESUtils {
 public:
  // Fixed text before the bundle name; the build tooling uses the same one.
  static constexpr std::string_view kIvLabel = "vg-bundle-iv:";

  // Throws std::invalid_argument "ivMaster 不能为空" for an empty ivMaster.
  static std::array<std::uint8_t, 16> DeriveDeterministicIV(std::span<const std::uint8_t> ivMaster,
                                                            std::string_view bundleId);
  // Backslashes become "/", every leading "./" goes, and the name is lower-cased.
  static std::string NormalizeBundleId(std::string_view id);
};

}  // namespace vg::assets
