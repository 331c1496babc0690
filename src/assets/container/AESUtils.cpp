/*
 * Derives a repeatable 16-byte IV from a bundle name and runs AES-256-CBC over buffers and files
 * through OpenSSL. The CBC entry points, whether they take bytes, Base64 text or a path, all end
 * in RunCbc, which checks the sizes, sets up a fresh cipher context and returns a new buffer. The
 * file forms pass RunCbc to TransformFile as the step that maps old content to new. No state is
 * kept between calls.
 */
#include "assets/container/AESUtils.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <stdexcept>

#include "assets/container/Base64.h"
#include "assets/container/FileTransform.h"
#include "assets/container/InvariantLowerCase.h"

namespace vg::assets {

std::string AESUtils::NormalizeBundleId(std::string_view id) {
  std::string name(id);
  // Backslashes go first, so that a leading ".\" is also seen as "./" by the loop below.
  std::replace(name.begin(), name.end(), '\\', '/');
  // Moves only over matched pairs, so it never passes the end of the name. For ".\.\UI\Main.ab" it
  // stops at 4, and the result is "ui/main.ab".
  std::size_t start = 0;
  while (name.compare(start, 2, "./") == 0) start += 2;
  return ToLowerInvariant(std::string_view(name).substr(start));
}

std::array<std::uint8_t, 16> AESUtils::DeriveDeterministicIV(
    std::span<const std::uint8_t> ivMaster, std::string_view bundleId) {
  if (ivMaster.empty()) throw std::invalid_argument("ivMaster 不能为空");
  // HMAC takes the key length as an int, so the cast below must not overflow.
  if (ivMaster.size() > INT_MAX) throw std::invalid_argument("ivMaster too long");
  std::string message(kIvLabel);
  message += NormalizeBundleId(bundleId);

  std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
  unsigned int digestLength = 0;
  // The name is normalised before it is hashed, so spellings that differ only in slashes, leading
  // "./" or case give the same IV.
  if (HMAC(EVP_sha256(), ivMaster.data(), static_cast<int>(ivMaster.size()),
           reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest.data(),
           &digestLength) == nullptr ||
      digestLength < 16) {
    throw std::runtime_error("HMAC-SHA256 unavailable");
  }
  std::array<std::uint8_t, 16> iv{};
  // SHA-256 yields 32 bytes; the first 16 fill one AES block and the rest are dropped.
  std::copy_n(digest.begin(), iv.size(), iv.begin());
  return iv;
}

namespace {

using Bytes = std::vector<std::uint8_t>;

// OpenSSL receives bare pointers and reads 32 and 16 bytes from them, so shorter spans must be
// stopped here.
void CheckCbcKeyAndIv(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv) {
  if (key.size() != AESUtils::kCbcKeySize) {
    throw std::invalid_argument("无效的 AES 密钥长度：" + std::to_string(key.size()) +
                                " 字节，AES-256 需要 32 字节。");
  }
  if (iv.size() != AESUtils::kCbcIvSize) {
    throw std::invalid_argument("无效的 AES IV 长度：" + std::to_string(iv.size()) +
                                " 字节，CBC 模式需要 16 字节。");
  }
}

Bytes RunCbc(std::span<const std::uint8_t> input, std::span<const std::uint8_t> key,
             std::span<const std::uint8_t> iv, bool encrypt) {
  CheckCbcKeyAndIv(key, iv);
  // OpenSSL counts in int. The margin of 32 keeps the padded length, and the sum written + last,
  // within that range.
  if (input.size() > static_cast<std::size_t>(INT_MAX) - 32) throw std::invalid_argument("AES-CBC input too long");
  // The context holds the expanded key; the unique_ptr frees it on every way out, the exceptions
  // included.
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) throw std::runtime_error("AES-CBC unavailable");
  // Padding adds 1 to 16 bytes, so one extra block is enough: 5 bytes encrypt to 16, and 32 bytes
  // to 48.
  Bytes out(input.size() + 16);
  int written = 0;
  int last = 0;
  // The order matters: the final step writes behind what the update wrote, and && stops at the
  // first failure. When decrypting, the final step is the one that checks and strips the padding.
  const bool ok =
      EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) == 1 &&
      EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) == 1 &&
      EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) == 1;
  if (!ok) {
    throw std::runtime_error(encrypt ? "AES-CBC encryption failed"
                                     : "AES-CBC decryption failed: not a ciphertext of this key and IV");
  }
  // Cuts the buffer to what was really produced. Decrypting 48 bytes that hold 32 plain ones gives
  // 32 from the update and 0 from the final step.
  out.resize(static_cast<std::size_t>(written + last));
  return out;
}

std::string RandomBase64(std::size_t size) {
  Bytes bytes(size);
  // Anything but 1 means failure; throwing keeps the still zero-filled buffer from being returned
  // as a key.
  if (RAND_bytes(bytes.data(), static_cast<int>(size)) != 1) throw std::runtime_error("no random bytes available");
  return EncodeBase64(bytes);
}

}  // namespace

Bytes AESUtils::EncryptCBC(std::span<const std::uint8_t> plain, std::span<const std::uint8_t> key,
                           std::span<const std::uint8_t> iv) {
  return RunCbc(plain, key, iv, true);
}
Bytes AESUtils::DecryptCBC(std::span<const std::uint8_t> cipher, std::span<const std::uint8_t> key,
                           std::span<const std::uint8_t> iv) {
  return RunCbc(cipher, key, iv, false);
}
Bytes AESUtils::EncryptCBC(std::span<const std::uint8_t> plain, std::string_view keyBase64,
                           std::string_view ivBase64) {
  // The decoded key and IV are temporaries that live until RunCbc returns, as long as its spans
  // need them.
  return RunCbc(plain, DecodeBase64(keyBase64), DecodeBase64(ivBase64), true);
}
Bytes AESUtils::DecryptCBC(std::span<const std::uint8_t> cipher, std::string_view keyBase64,
                           std::string_view ivBase64) {
  return RunCbc(cipher, DecodeBase64(keyBase64), DecodeBase64(ivBase64), false);
}

void AESUtils::EncryptFileCBC(const std::string& path, std::span<const std::uint8_t> key,
                              std::span<const std::uint8_t> iv) {
  // Checked before TransformFile starts, so a wrong key or IV length is reported without touching
  // the file. RunCbc checks again for the callers that come to it directly.
  CheckCbcKeyAndIv(key, iv);
  TransformFile(path, kMaxFileBytes, [&](std::span<const std::uint8_t> bytes) { return RunCbc(bytes, key, iv, true); });
}
void AESUtils::DecryptFileCBC(const std::string& path, std::span<const std::uint8_t> key,
                              std::span<const std::uint8_t> iv) {
  CheckCbcKeyAndIv(key, iv);
  TransformFile(path, kMaxFileBytes, [&](std::span<const std::uint8_t> bytes) { return RunCbc(bytes, key, iv, false); });
}
void AESUtils::EncryptFileCBC(const std::string& path, std::string_view keyBase64, std::string_view ivBase64) {
  EncryptFileCBC(path, DecodeBase64(keyBase64), DecodeBase64(ivBase64));
}
void AESUtils::DecryptFileCBC(const std::string& path, std::string_view keyBase64, std::string_view ivBase64) {
  DecryptFileCBC(path, DecodeBase64(keyBase64), DecodeBase64(ivBase64));
}

// Both generators use the size constants that CheckCbcKeyAndIv compares with, so their decoded
// output has the required length.
std::string AESUtils::GeterateAESKey() { return RandomBase64(kCbcKeySize); }
std::string AESUtils::GeterateAESIV() { return RandomBase64(kCbcIvSize); }

}  // namespace vg::assets
