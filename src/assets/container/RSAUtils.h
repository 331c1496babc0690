#pragma once
// RSA with 2048-bit keys and PKCS#1 v1.5 padding over bytes and files, on OpenSSL. Keys travel
// as PEM text: public keys as SubjectPublicKeyInfo ("BEGIN PUBLIC KEY"), private keys as PKCS#8
// ("BEGIN PRIVATE KEY"); the traditional "BEGIN RSA PRIVATE KEY" form is read as well. The
// client's run-time path does not use these.
//
//   RsaKeyPair keys = RSAUtils::GenerateKeyPair();
//   auto secret = RSAUtils::Encrypt(bytes, keys.publicKeyPem);     // at most 245 bytes of plain text
//   auto plain = RSAUtils::Decrypt(secret, keys.privateKeyPem);

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vg::assets {

struct RsaKeyPair {
  std::string publicKeyPem;
  std::string privateKeyPem;
};

class RSAUtils {
 public:
  static constexpr int kKeyBits = 2048;
  // PKCS#1 v1.5 needs 11 bytes of each block for its padding.
  static constexpr std::size_t kPaddingBytes = 11;
  static constexpr std::size_t kMaxFileBytes = 4096;

  static RsaKeyPair GenerateKeyPair();

  // One block. Plain text longer than the key's block less the padding throws
  // std::invalid_argument "RSA PKCS#1 v1.5 明文过长：{0} 字节，最大 {1} 字节（密钥 {2} 位）。
  // 建议改用混合加密（AES+RSA）。"; a key text that is no key of that kind throws
  // std::invalid_argument; a cipher text that does not decrypt throws std::runtime_error.
  static std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> plain, std::string_view publicKeyPem);
  static std::vector<std::uint8_t> Decrypt(std::span<const std::uint8_t> cipher, std::string_view privateKeyPem);

  // Replace the file's content with its encryption (decryption), atomically.
  static void EncryptFile(const std::string& path, std::string_view publicKeyPem);
  static void DecryptFile(const std::string& path, std::string_view privateKeyPem);
};

}  // namespace vg::assets
