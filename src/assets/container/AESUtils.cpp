#include "assets/container/AESUtils.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "assets/container/InvariantLowerCase.h"

namespace vg::assets {

std::string AESUtils::NormalizeBundleId(std::string_view id) {
  std::string name(id);
  std::replace(name.begin(), name.end(), '\\', '/');
  std::size_t start = 0;
  while (name.compare(start, 2, "./") == 0) start += 2;
  return ToLowerInvariant(std::string_view(name).substr(start));
}

std::array<std::uint8_t, 16> AESUtils::DeriveDeterministicIV(
    std::span<const std::uint8_t> ivMaster, std::string_view bundleId) {
  if (ivMaster.empty()) throw std::invalid_argument("ivMaster 不能为空");
  if (ivMaster.size() > INT_MAX) throw std::invalid_argument("ivMaster too long");
  std::string message(kIvLabel);
  message += NormalizeBundleId(bundleId);

  std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
  unsigned int digestLength = 0;
  if (HMAC(EVP_sha256(), ivMaster.data(), static_cast<int>(ivMaster.size()),
           reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest.data(),
           &digestLength) == nullptr ||
      digestLength < 16) {
    throw std::runtime_error("HMAC-SHA256 unavailable");
  }
  std::array<std::uint8_t, 16> iv{};
  std::copy_n(digest.begin(), iv.size(), iv.begin());
  return iv;
}

}  // namespace vg::assets
