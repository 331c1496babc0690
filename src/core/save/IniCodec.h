#pragma once
// How one save file turns a name or value into its stored form and back. A plain file stores
// text as it is; an encrypted one stores the URL-safe Base64 of the AES cipher text, except for
// values too long to encrypt, which are stored as the Base64 of the plain bytes.
// Copyable and safe to use from any thread: background writes encode with their own copy.

#include <cstddef>
#include <string>
#include <string_view>

namespace vg::core {

class IniCodec {
 public:
  // Texts of this many UTF-8 bytes or more are never encrypted.
  static constexpr std::size_t kMaxEncryptedBytes = 256;

  IniCodec() = default;
  // `fileKey` names the file in log lines.
  IniCodec(std::string fileKey, bool isEncrypt) : m_FileKey(std::move(fileKey)), m_IsEncrypt(isEncrypt) {}

  bool IsEncrypt() const { return m_IsEncrypt; }
  const std::string& FileKey() const { return m_FileKey; }

  // Failures of the cipher are logged and fall back to the plain form; never throws.
  std::string Encode(std::string_view value) const;
  // Throws std::invalid_argument when an encrypted file's text is not Base64 (that ends the
  // reading of the file); a cipher failure is logged and gives the decoded bytes as they are.
  std::string Decode(std::string_view stored) const;

 private:
  std::string m_FileKey;
  bool m_IsEncrypt = false;
};

// `bytes` as UTF-8 text: each invalid sequence becomes U+FFFD.
std::string ToValidUtf8(std::string_view bytes);

}  // namespace vg::core
