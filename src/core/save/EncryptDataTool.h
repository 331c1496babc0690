#pragma once
// The one save-data cipher: AES-256-CBC with PKCS #7 padding and a fixed IV, so the same text
// always encrypts to the same bytes (the store finds encrypted file names again that way).
//
//   EncryptDataTool::Init();                          // key and IV from SaveDataSettings
//   auto cipher = EncryptDataTool::Encrypt(bytes);    // one complete message
//   auto plain = EncryptDataTool::Decrypt(cipher);    // throws on a wrong length or padding
//
// Encrypt and Decrypt are safe from any thread (save files are encoded on worker tasks); each
// call holds the tool's lock around the shared cipher contexts. Key material is never logged.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vg::core {

class EncryptDataTool {
 public:
  static constexpr std::size_t kKeyBytes = 32;
  static constexpr std::size_t kIvBytes = 16;

  // Reads the key and IV from the settings asset. Main thread only.
  static bool Init();
  // False (logged) when the key is not 32 bytes or the IV not 16; the tool is then not ready and
  // every Encrypt and Decrypt throws.
  static bool Init(std::string_view key, std::string_view iv);
  static bool IsReady();

  // `length` -1 means up to the end. Throws std::invalid_argument naming the argument when the
  // range is outside the input, std::runtime_error when the tool is not ready or the cipher
  // fails (wrong length or padding when decrypting).
  static std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> plainText, int offset = 0,
                                           int length = -1);
  static std::vector<std::uint8_t> Decrypt(std::span<const std::uint8_t> cipherText, int offset = 0,
                                           int length = -1);

  // Forgets the key; the tool is not ready until the next Init.
  static void ResetForTests();
};

}  // namespace vg::core
