#pragma once
// AES helpers. The per-bundle initial counter block of the container, derived the same way by
// the build-side encryptor: the first 16 bytes of HMAC-SHA256(ivMaster, kIvLabel + normalised
// bundle name). And general AES-256-CBC with PKCS#7 padding over bytes and files, with key and
// IV as bytes or as Base64 text, plus generators of random keys and IVs; the client's run-time
// path does not use these.
//
//   std::string key = AESUtils::GeterateAESKey(), iv = AESUtils::GeterateAESIV();
//   auto secret = AESUtils::EncryptCBC(bytes, key, iv);
//   auto plain = AESUtils::DecryptCBC(secret, key, iv);

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

  static constexpr std::size_t kCbcKeySize = 32;
  static constexpr std::size_t kCbcIvSize = 16;
  // The file forms read at most this much.
  static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;

  // AES-256-CBC with PKCS#7 padding. A key of another length than 32 bytes throws
  // std::invalid_argument "无效的 AES 密钥长度：{0} 字节，AES-256 需要 32 字节。", an IV of
  // another length than 16 "无效的 AES IV 长度：{0} 字节，CBC 模式需要 16 字节。". Decrypting
  // bytes that are no such ciphertext (bad padding, wrong key) throws std::runtime_error.
  static std::vector<std::uint8_t> EncryptCBC(std::span<const std::uint8_t> plain,
                                              std::span<const std::uint8_t> key,
                                              std::span<const std::uint8_t> iv);
  static std::vector<std::uint8_t> DecryptCBC(std::span<const std::uint8_t> cipher,
                                              std::span<const std::uint8_t> key,
                                              std::span<const std::uint8_t> iv);
  // The same with key and IV as Base64 text (KeyFormatError for text that is not Base64).
  static std::vector<std::uint8_t> EncryptCBC(std::span<const std::uint8_t> plain,
                                              std::string_view keyBase64, std::string_view ivBase64);
  static std::vector<std::uint8_t> DecryptCBC(std::span<const std::uint8_t> cipher,
                                              std::string_view keyBase64, std::string_view ivBase64);
  // Replace the file's content with its encryption (decryption); the file is rewritten
  // atomically, so a failure leaves it as it was. std::runtime_error when it cannot be read
  // (or is larger than kMaxFileBytes) or written.
  static void EncryptFileCBC(const std::string& path, std::span<const std::uint8_t> key,
                             std::span<const std::uint8_t> iv);
  static void DecryptFileCBC(const std::string& path, std::span<const std::uint8_t> key,
                             std::span<const std::uint8_t> iv);
  static void EncryptFileCBC(const std::string& path, std::string_view keyBase64, std::string_view ivBase64);
  static void DecryptFileCBC(const std::string& path, std::string_view keyBase64, std::string_view ivBase64);

  // A random 32-byte key and a random 16-byte IV, as Base64 text.
  static std::string GeterateAESKey();
  static std::string GeterateAESIV();
};

}  // namespace vg::assets
